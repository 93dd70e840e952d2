// A conversation with velora lsp through vscode-languageserver-protocol, the client
// library VS Code uses, on tests/lsp/conversa (main.vel and the module loja) copied
// into a folder whose name URIs must percent-encode. Every answer is compared whole.
// Positions are UTF-16 code units: main.vel has ☕ (one unit) and 🚀 (two units)
// before the names asked about, and accented names (café, preço) all around.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { VELORA, Session, copyFixture } = require('./lib/server');

let server;
let main; // URIs of main.vel and src/loja/loja.vel
let loja;
let mainText; // their texts on disk
let lojaText;

function range(startLine, startCharacter, endLine, endCharacter) {
  return { start: { line: startLine, character: startCharacter }, end: { line: endLine, character: endCharacter } };
}

function at(uri, line, character, extra = {}) {
  return { textDocument: { uri }, position: { line, character }, ...extra };
}

function diagnostic(code, message, where, severity = 1) {
  return { range: where, severity, code, source: 'velora', message };
}

// Locations in a stable order (the protocol gives references none).
function sorted(locations) {
  const key = (l) => [l.uri, l.range.start.line, l.range.start.character];
  return [...locations].sort((a, b) => (key(a).join('\u0000') < key(b).join('\u0000') ? -1 : 1));
}

function markdown(value, where) {
  return { contents: { kind: 'markdown', value }, range: where };
}

// Sends a whole new text (or the changes given) and returns the diagnostics it
// brings for `uri`: the server publishes them when they change.
async function change(uri, version, text, changes = [{ text }]) {
  const next = server.nextDiagnostics(uri);
  await server.notify('textDocument/didChange', { textDocument: { uri, version }, contentChanges: changes });
  return (await next).diagnostics;
}

// Sends a whole new text whose diagnostics are those of the text before (none come).
function replace(uri, version, text) {
  return server.notify('textDocument/didChange', { textDocument: { uri, version }, contentChanges: [{ text }] });
}

before(async () => {
  const root = copyFixture('conversa', 'projeto ação');
  server = new Session(root);
  main = server.uri('main.vel');
  loja = server.uri('src/loja/loja.vel');
  mainText = server.text('main.vel');
  lojaText = server.text('src/loja/loja.vel');
  assert.match(main, /\/projeto%20a%C3%A7%C3%A3o\/main\.vel$/);
});

after(() => server.kill());

test('initialize: as capacidades como o servidor as declara', async () => {
  const version = execFileSync(VELORA, ['version'], { encoding: 'utf8' }).trim().replace(/^Velora /, '');
  assert.deepEqual(await server.initialize(), {
    capabilities: {
      positionEncoding: 'utf-16',
      textDocumentSync: { openClose: true, change: 2, save: { includeText: false } },
      documentFormattingProvider: true,
      documentSymbolProvider: true,
      definitionProvider: true,
      referencesProvider: true,
      renameProvider: { prepareProvider: true },
      hoverProvider: true,
      completionProvider: { triggerCharacters: ['.'], resolveProvider: false },
      signatureHelpProvider: { triggerCharacters: ['(', ','], retriggerCharacters: [','] },
    },
    serverInfo: { name: 'velora', version },
  });
});

test('diagnósticos: E001, E002, E003 e avisos de lint do texto não salvo, limpos ao corrigir', async () => {
  // Opening: a type mistake and trailing white space (lint warnings).
  let next = server.nextDiagnostics(main);
  await server.open('main.vel', mainText
    .replace('let café = "☕ café"', 'let café = "☕ café" ')
    .replace('let valor = loja.preço_final(10.0, 0.5)', 'let valor: int = loja.preço_final(10.0, 0.5)  '));
  assert.deepEqual((await next).diagnostics, [
    diagnostic('W001', 'Espaço em branco no final da linha', range(4, 23, 4, 24), 2),
    diagnostic('E003', 'tipo incompatível: esperado int, recebido float', range(5, 21, 5, 25)),
    diagnostic('W001', 'Espaço em branco no final da linha', range(5, 48, 5, 50), 2),
  ]);
  const cases = [
    // [what, text, diagnostics]
    ['texto sem fechamento', mainText.replace('"☕ café"', '"☕ café'),
      [diagnostic('E001', 'texto sem fechamento', range(4, 15, 4, 22))]],
    ['bloco sem fechamento', mainText.replace(/\}\n$/, ''),
      [diagnostic('E002', 'bloco sem fechamento (encontrado "<EOF>")', range(7, 0, 7, 0))]],
    ['nome não declarado depois do emoji', mainText.replace('"🚀", loja', '"🚀", naoExiste, loja'),
      [diagnostic('E003', 'identificador não declarado: naoExiste', range(6, 16, 6, 25))]],
    ['corrigido', mainText, []],
  ];
  let version = 1;
  for (const [what, text, expected] of cases) {
    assert.deepEqual(await change(main, ++version, text), expected, what);
  }
  // Incremental changes, placed in UTF-16 units after the rocket: a stray x, then gone.
  assert.deepEqual(await change(main, ++version, null, [{ range: range(6, 15, 6, 15), text: 'x' }]),
    [diagnostic('E002', 'esperado ) (encontrado "loja")', range(6, 17, 6, 21))]);
  assert.deepEqual(await change(main, ++version, null, [{ range: range(6, 15, 6, 16), text: '' }]), []);
});

test('diagnósticos: uma mudança num módulo aparece nele e em quem o importa; fechar volta ao disco', async () => {
  const lojaNext = server.nextDiagnostics(loja);
  const mainNext = server.nextDiagnostics(main);
  await server.open('src/loja/loja.vel', lojaText.replace('taxa: float) -> float', 'taxa: string) -> float'));
  assert.deepEqual((await lojaNext).diagnostics, [
    diagnostic('E003', 'operação inválida: float + string', range(23, 20, 23, 23)),
    diagnostic('E003', 'tipo incompatível no argumento 2 de preço_final: esperado string, recebido float', range(28, 51, 28, 55)),
  ]);
  assert.deepEqual((await mainNext).diagnostics, [
    diagnostic('E003', 'tipo incompatível no argumento 2 de loja.preço_final: esperado string, recebido float', range(5, 39, 5, 42)),
  ]);
  // Closed unsaved: loja.vel is read from the disk again, and both are clean.
  const lojaClean = server.nextDiagnostics(loja);
  const mainClean = server.nextDiagnostics(main);
  await server.notify('textDocument/didClose', { textDocument: { uri: loja } });
  assert.deepEqual([(await lojaClean).diagnostics, (await mainClean).diagnostics], [[], []]);
  await server.open('src/loja/loja.vel');
});

test('formatação: as regras do fmt como uma edição das linhas que mudam; texto que não analisa fica como está', async () => {
  const params = { textDocument: { uri: main }, options: { tabSize: 4, insertSpaces: true } };
  assert.deepEqual(await server.request('textDocument/formatting', params), []);
  const badly = mainText.replace('    let valor', '  let valor').replace('    print(', '        print(');
  await replace(main, 100, badly);
  assert.deepEqual(await server.request('textDocument/formatting', params), [{
    range: range(5, 0, 7, 0),
    newText: '    let valor = loja.preço_final(10.0, 0.5)\n    print("🚀", loja.resumo(café), valor, café, env.get("LOJA"))\n',
  }]);
  assert.deepEqual(await change(main, 101, badly.replace('"☕ café"', '"☕ café')),
    [diagnostic('E001', 'texto sem fechamento', range(4, 15, 4, 22))]);
  assert.deepEqual(await server.request('textDocument/formatting', params), []);
  assert.deepEqual(await change(main, 102, mainText), []);
});

test('documentSymbol: funções, registros e classes com campos e métodos, enums com membros, constantes', async () => {
  const symbol = (name, kind, whole, selection, extra = {}) => ({ name, kind, range: whole, selectionRange: selection, ...extra });
  const member = (name, line, start, end) => symbol(name, 22, range(line, start, line, end), range(line, start, line, end));
  const field = (name, type, line, end) => symbol(name, 8, range(line, 4, line, end), range(line, 4, line, end), { detail: type });
  assert.deepEqual(await server.request('textDocument/documentSymbol', { textDocument: { uri: loja } }), [
    symbol('Estado', 10, range(3, 0, 3, 35), range(3, 5, 3, 11), {
      children: [member('Novo', 3, 14, 18), member('Pago', 3, 20, 24), member('Enviado', 3, 26, 33)],
    }),
    symbol('TAXA', 14, range(5, 0, 5, 16), range(5, 6, 5, 10)),
    symbol('Item', 23, range(7, 0, 10, 1), range(7, 7, 7, 11), {
      detail: 'struct', children: [field('nome', 'string', 8, 8), field('preço', 'float', 9, 9)],
    }),
    symbol('Carrinho', 5, range(12, 0, 20, 1), range(12, 6, 12, 14), {
      detail: 'class',
      children: [
        field('total', 'float', 13, 9),
        field('itens', 'int', 14, 9),
        symbol('adicionar', 6, range(16, 4, 19, 5), range(16, 7, 16, 16), { detail: '(item: Item)' }),
      ],
    }),
    symbol('preço_final', 12, range(22, 0, 24, 1), range(22, 7, 22, 18), { detail: '(preço: float, taxa: float) -> float' }),
    symbol('resumo', 12, range(26, 0, 33, 1), range(26, 7, 26, 13), { detail: '(nome: string) -> string' }),
  ]);
  assert.deepEqual(await server.request('textDocument/documentSymbol', { textDocument: { uri: main } }), [
    symbol('main', 12, range(3, 0, 7, 1), range(3, 3, 3, 7), { detail: '()' }),
  ]);
});

test('definition: locais, parâmetros, funções, registros, campos, métodos, membros de enum, módulos', async (t) => {
  const cases = [
    // [what, from, to]
    ['função de outro módulo', at(main, 5, 25), { uri: loja, range: range(22, 7, 22, 18) }],
    ['local com acento, depois do emoji', at(main, 6, 30), { uri: main, range: range(4, 8, 4, 12) }],
    ['parâmetro', at(loja, 23, 27), { uri: loja, range: range(22, 33, 22, 37) }],
    ['registro', at(loja, 28, 24), { uri: loja, range: range(7, 7, 7, 11) }],
    ['método', at(loja, 28, 15), { uri: loja, range: range(16, 7, 16, 16) }],
    ['constante', at(loja, 28, 52), { uri: loja, range: range(5, 6, 5, 10) }],
    ['campo', at(loja, 30, 26), { uri: loja, range: range(13, 4, 13, 9) }],
    ['campo com acento', at(loja, 17, 30), { uri: loja, range: range(9, 4, 9, 9) }],
    ['membro de enum', at(loja, 29, 25), { uri: loja, range: range(3, 20, 3, 24) }],
    ['enum', at(loja, 29, 18), { uri: loja, range: range(3, 5, 3, 11) }],
    ['parâmetro num texto f"..."', at(loja, 32, 15), { uri: loja, range: range(26, 14, 26, 18) }],
    ['local num texto f"..."', at(loja, 32, 23), { uri: loja, range: range(30, 8, 30, 13) }],
    ['módulo do projeto', at(main, 5, 17), { uri: loja, range: range(0, 0, 0, 0) }],
    ['função embutida', at(main, 6, 6), null],
    ['espaço em branco', at(main, 5, 2), null],
  ];
  for (const [what, from, to] of cases) {
    await t.test(what, async () => assert.deepEqual(await server.request('textDocument/definition', from), to));
  }
});

test('hover: o tipo de um nome ou expressão, a assinatura de uma função', async (t) => {
  const code = (text) => '```velora\n' + text + '\n```';
  const cases = [
    // [what, where, answer]
    ['local depois do emoji', at(main, 6, 36), markdown(code('let valor: float'), range(6, 35, 6, 40))],
    ['local com acento', at(main, 6, 29), markdown(code('let café: string'), range(6, 28, 6, 32))],
    ['função de outro módulo', at(main, 5, 22),
      markdown(code('fn preço_final(preço: float, taxa: float) -> float'), range(5, 21, 5, 32))],
    ['literal', at(main, 5, 34), markdown(code('float'), range(5, 33, 5, 37))],
    ['módulo', at(main, 5, 17), markdown(code('import app.loja'), range(5, 16, 5, 20))],
    ['função embutida', at(main, 6, 5), markdown(code('fn print(valores: ...any)'), range(6, 4, 6, 9))],
    ['parâmetro', at(loja, 23, 27), markdown(`${code('taxa: float')}\n\nparâmetro`, range(23, 26, 23, 30))],
    ['campo', at(loja, 17, 32), markdown(`${code('preço: float')}\n\ncampo de \`Item\``, range(17, 27, 17, 32))],
    ['método', at(loja, 28, 15), markdown(`${code('fn adicionar(item: Item)')}\n\nmétodo de \`Carrinho\``, range(28, 13, 28, 22))],
    ['membro de enum', at(loja, 29, 25), markdown(code('Estado.Pago = 1'), range(29, 24, 29, 28))],
    ['enum', at(loja, 3, 7), markdown(code('enum Estado { Novo, Pago, Enviado }'), range(3, 5, 3, 11))],
    ['classe', at(loja, 27, 20), markdown(code('class Carrinho'), range(27, 19, 27, 27))],
    ['registro', at(loja, 7, 8), markdown(code('struct Item'), range(7, 7, 7, 11))],
    ['constante usada', at(loja, 28, 52), markdown(code('const TAXA: float'), range(28, 51, 28, 55))],
    ['constante na declaração', at(loja, 5, 7), markdown(code('const TAXA: float'), range(5, 6, 5, 10))],
    ['local num texto f"..."', at(loja, 32, 23), markdown(code('let total: float'), range(32, 22, 32, 27))],
    ['espaço em branco', at(main, 5, 2), null],
  ];
  for (const [what, where, answer] of cases) {
    await t.test(what, async () => assert.deepEqual(await server.request('textDocument/hover', where), answer));
  }
  await t.test('função de módulo padrão: a assinatura, como completion e signatureHelp a dão', async () => {
    assert.deepEqual(await server.request('textDocument/hover', at(main, 6, 53)),
      markdown(`${code('fn get(string) -> string')}\n\nde \`env\``, range(6, 52, 6, 55)));
  });
});

test('completion: membros depois de modulo. e x., nomes no escopo e palavras-chave', async () => {
  const fn = (label, detail, kind = 3) => ({ label, kind, detail });
  const field = (label, detail) => ({ label, kind: 5, detail });
  const methodOf = (label, detail) => ({ label, kind: 2, detail });
  const members = [
    ['módulo do projeto (só o público)', at(main, 5, 21), [
      fn('preço_final', 'fn preço_final(preço: float, taxa: float) -> float'),
      fn('resumo', 'fn resumo(nome: string) -> string'),
    ]],
    ['módulo padrão', at(main, 6, 52), [fn('get', 'fn get(string) -> string')]],
    ['registro', at(loja, 17, 27), [field('nome', 'string'), field('preço', 'float')]],
    ['self numa classe', at(loja, 17, 13), [field('total', 'float'), field('itens', 'int'), methodOf('adicionar', 'fn adicionar(item: Item)')]],
    ['enum', at(loja, 29, 24), ['Novo', 'Pago', 'Enviado'].map((label) => ({ label, kind: 20, detail: 'Estado' }))],
  ];
  for (const [what, where, items] of members) {
    assert.deepEqual(await server.request('textDocument/completion', where), { isIncomplete: false, items }, what);
  }
  const keywords = ['fn', 'pub', 'let', 'const', 'if', 'else', 'for', 'in', 'while', 'return', 'break', 'continue',
    'struct', 'class', 'enum', 'interface', 'module', 'import', 'true', 'false', 'map'];
  assert.deepEqual(await server.request('textDocument/completion', at(main, 6, 4)), {
    isIncomplete: false,
    items: [
      { label: 'café', kind: 6, detail: 'string' },
      { label: 'valor', kind: 6, detail: 'float' },
      fn('main', 'fn main()'),
      { label: 'loja', kind: 9, detail: 'import app.loja' },
      { label: 'env', kind: 9, detail: 'import env' },
      fn('print', 'fn print(valores: ...any)'),
      fn('len', 'fn len(x: any) -> int'),
      fn('assert', 'fn assert(ok: bool, mensagem: string)'),
      fn('parallel', 'fn parallel(funcoes: ...fn())'),
      ...['int', 'float', 'bool', 'string', 'any', 'Option', 'Result'].map((label) => ({ label, kind: 7, detail: 'tipo' })),
      ...keywords.map((label) => ({ label, kind: 14 })),
    ],
  });
  // While the text does not parse, members still come from the last analysis that did.
  await change(main, 200, 'import app.loja\n\nfn main() {\n    let c = loja.\n}\n');
  assert.deepEqual((await server.request('textDocument/completion', at(main, 3, 17))).items.map((i) => i.label),
    ['preço_final', 'resumo']);
  assert.deepEqual(await change(main, 201, mainText), []);
});

test('references: com e sem a declaração, através dos módulos', async () => {
  const cafe = [range(4, 8, 4, 12), range(6, 28, 6, 32), range(6, 42, 6, 46)].map((r) => ({ uri: main, range: r }));
  assert.deepEqual(sorted(await server.request('textDocument/references', at(main, 4, 9, { context: { includeDeclaration: true } }))), cafe);
  assert.deepEqual(sorted(await server.request('textDocument/references', at(main, 6, 43, { context: { includeDeclaration: false } }))), cafe.slice(1));
  assert.deepEqual(sorted(await server.request('textDocument/references', at(loja, 28, 40, { context: { includeDeclaration: true } }))), sorted([
    { uri: main, range: range(5, 21, 5, 32) },
    { uri: loja, range: range(22, 7, 22, 18) },
    { uri: loja, range: range(28, 34, 28, 45) },
  ]));
  assert.deepEqual(sorted(await server.request('textDocument/references', at(loja, 9, 6, { context: { includeDeclaration: false } }))), [
    { uri: loja, range: range(17, 27, 17, 32) },
  ]);
});

test('signatureHelp: a chamada mais interna e o parâmetro do cursor', async (t) => {
  const help = (label, parameters, activeParameter) => ({
    signatures: [{ label, parameters: parameters.map((p) => ({ label: p })) }], activeSignature: 0, activeParameter,
  });
  const precoFinal = ['fn preço_final(preço: float, taxa: float) -> float', ['preço: float', 'taxa: float']];
  const print = ['fn print(valores: ...any)', ['valores: ...any']];
  const cases = [
    ['primeiro argumento', at(main, 5, 33), help(...precoFinal, 0)],
    ['depois da vírgula', at(main, 5, 39), help(...precoFinal, 1)],
    ['chamada dentro de chamada', at(main, 6, 28), help('fn resumo(nome: string) -> string', ['nome: string'], 0)],
    ['construtor', at(loja, 28, 28), help('Item(nome: string, preço: float)', ['nome: string', 'preço: float'], 0)],
    ['construtor, segundo campo', at(loja, 28, 34), help('Item(nome: string, preço: float)', ['nome: string', 'preço: float'], 1)],
    ['método', at(loja, 28, 23), help('fn adicionar(item: Item)', ['item: Item'], 0)],
    ['módulo padrão', at(main, 6, 56), help('fn get(string) -> string', ['string'], 0)],
    // Every argument of a variadic parameter is that parameter.
    ['variádico, primeiro', at(main, 6, 11), help(...print, 0)],
    ['variádico, terceiro', at(main, 6, 36), help(...print, 0)],
    ['fora de chamada', at(main, 4, 8), null],
  ];
  for (const [what, where, answer] of cases) {
    await t.test(what, async () => assert.deepEqual(await server.request('textDocument/signatureHelp', where), answer));
  }
});

test('rename: edição de todo o projeto; recusado para nomes padrão, embutidos, inválidos e já usados', async (t) => {
  assert.deepEqual(await server.request('textDocument/prepareRename', at(main, 6, 22)),
    { range: range(6, 21, 6, 27), placeholder: 'resumo' });
  const refused = [
    // [what, where, new name, message]
    ['função de módulo padrão', at(main, 6, 53), 'pegar', 'nomes dos módulos padrão não podem ser renomeados: get'],
    ['função embutida', at(main, 6, 5), 'imprimir', 'funções embutidas não podem ser renomeadas: print'],
    ['módulo padrão', at(main, 6, 49), 'ambiente', 'módulos não podem ser renomeados aqui: env'],
    ['palavra-chave', at(main, 6, 22), 'while', 'nome inválido: while'],
    ['começa com dígito', at(main, 6, 22), '1abc', 'nome inválido: 1abc'],
    ['espaço em branco', at(main, 5, 2), 'x', 'nenhum nome para renomear nesta posição'],
  ];
  for (const [what, where, newName, message] of refused) {
    assert.deepEqual(await server.requestError('textDocument/rename', { ...where, newName }), { code: -32803, message }, what);
  }
  assert.deepEqual(await server.requestError('textDocument/prepareRename', at(main, 6, 5)),
    { code: -32803, message: 'funções embutidas não podem ser renomeadas: print' });
  // A new name already taken where the old one is seen would change what the program
  // means or break it: another function of the module, a local of the same function,
  // the module a local would hide.
  const taken = [
    ['função com o nome de outra do módulo', at(main, 6, 22), 'preço_final'],
    ['local com o nome de outro local', at(main, 4, 9), 'valor'],
    ['local com o nome de um módulo importado', at(main, 4, 9), 'loja'],
  ];
  for (const [what, where, newName] of taken) {
    await t.test(`recusado: ${what}`, async () => {
      const refusal = await server.requestError('textDocument/rename', { ...where, newName });
      assert.equal(refusal.code, -32803);
    });
  }
  // A parameter: its uses, the f-string placeholder too.
  assert.deepEqual(await server.request('textDocument/rename', at(loja, 26, 15, { newName: 'cliente' })), {
    changes: {
      [loja]: [range(26, 14, 26, 18), range(28, 28, 28, 32), range(32, 14, 32, 18)].map((r) => ({ range: r, newText: 'cliente' })),
    },
  });

  const edit = await server.request('textDocument/rename', at(main, 6, 22, { newName: 'descrição' }));
  assert.deepEqual(edit, {
    changes: {
      [main]: [{ range: range(6, 21, 6, 27), newText: 'descrição' }],
      [loja]: [{ range: range(26, 7, 26, 13), newText: 'descrição' }],
    },
  });
  // Applied by the client, the project is still clean and the new name is known.
  await server.notify('textDocument/didChange', { textDocument: { uri: loja, version: 300 }, contentChanges: edit.changes[loja].map((e) => ({ range: e.range, text: e.newText })) });
  await server.notify('textDocument/didChange', { textDocument: { uri: main, version: 300 }, contentChanges: edit.changes[main].map((e) => ({ range: e.range, text: e.newText })) });
  assert.deepEqual(await server.request('textDocument/hover', at(main, 6, 22)),
    markdown('```velora\nfn descrição(nome: string) -> string\n```', range(6, 21, 6, 30)));
  assert.deepEqual([server.diagnostics.get(main).diagnostics, server.diagnostics.get(loja)?.diagnostics ?? []], [[], []]);
});

test('shutdown e exit: resposta nula e saída 0', async () => {
  const { answer, end } = await server.stop();
  assert.equal(answer, null);
  assert.deepEqual(end, { code: 0, signal: null });
});
