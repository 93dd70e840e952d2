// velora lsp against hostile input, byte by byte: garbage, broken and huge frames,
// bodies that are not JSON or not JSON-RPC, requests before initialize and after
// shutdown, notifications for documents never opened, positions out of any range.
// Each bad message is answered with its error or ignored, and the server keeps
// answering well afterwards; it never crashes and never hangs.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { copyFixture, uriOf, within } = require('./lib/server');
const { RawSession } = require('./lib/raw');

const root = copyFixture('fixture');
const mainUri = uriOf(`${root}/main.vel`);

function parseError(message) {
  return { jsonrpc: '2.0', id: null, error: { code: -32700, message } };
}

function errorOf(id, code, message) {
  return { jsonrpc: '2.0', id, error: { code, message } };
}

// A pseudo-random byte string without carriage returns (so no header end hides in it).
function garbage(length, seed) {
  const bytes = Buffer.alloc(length);
  let state = seed;
  for (let i = 0; i < length; i++) {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    bytes[i] = (state >> 16) & 0xff;
    if (bytes[i] === 0x0d) bytes[i] = 0x20;
  }
  return bytes;
}

function frameOf(body) {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body, 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${bytes.length}\r\n\r\n`, 'latin1'), bytes]);
}

async function ended(server) {
  return within(server.exited, 'o fim do servidor');
}

test('antes de initialize: requisições recusadas, notificações descartadas; initialize uma vez só', async () => {
  const server = new RawSession(root);
  try {
    assert.deepEqual(await server.ask(1, 'textDocument/hover', { textDocument: { uri: mainUri }, position: { line: 0, character: 0 } }),
      errorOf(1, -32002, 'servidor não inicializado'));
    assert.deepEqual(await server.ask('s', 'shutdown', null), errorOf('s', -32002, 'servidor não inicializado'));
    // Dropped without an answer: the next response is initialize's own.
    server.notify('textDocument/didOpen', { textDocument: { uri: mainUri, languageId: 'velora', version: 1, text: 'fn outra() {}\n' } });
    server.notify('initialized', {});
    const init = await server.initialize();
    assert.equal(init.id, 1);
    assert.ok(init.result && init.result.capabilities, JSON.stringify(init));
    assert.deepEqual(await server.ask(2, 'initialize', { processId: null, rootUri: null, capabilities: {} }),
      errorOf(2, -32600, 'initialize já recebido'));
    // The didOpen before initialize was dropped: main.vel is read from the disk.
    server.request(3, 'textDocument/documentSymbol', { textDocument: { uri: mainUri } });
    const symbols = await server.nextResponse('documentSymbol de main.vel');
    assert.deepEqual(symbols.result.map((s) => s.name), ['main']);
    assert.deepEqual(await server.ask(4, 'shutdown', null), { jsonrpc: '2.0', id: 4, result: null });
    server.notify('exit', null);
    assert.deepEqual(await ended(server), { code: 0, signal: null });
  } finally {
    server.kill();
  }
});

test('lixo, quadros quebrados e corpos inválidos: cada um com o seu erro, e o servidor segue', async () => {
  const server = new RawSession(root);
  try {
    await server.initialize();
    const cases = [
      // [what, bytes written, the answers expected, in order]
      ['texto sem cabeçalho', Buffer.from('lixo sem cabeçalho nenhum\r\n\r\n'), [parseError('cabeçalho sem Content-Length')]],
      ['bytes aleatórios curtos', Buffer.concat([garbage(1000, 7), Buffer.from('\r\n\r\n')]), [parseError('cabeçalho sem Content-Length')]],
      ['bytes aleatórios além do limite do cabeçalho', Buffer.concat([garbage(200000, 11), Buffer.from('\r\n\r\n')]),
        [parseError('cabeçalho grande demais')]],
      ['Content-Length que não é número', Buffer.from('Content-Length: abc\r\n\r\n'), [parseError('Content-Length inválido: abc')]],
      ['Content-Length negativo', Buffer.from('Content-Length: -5\r\n\r\n'), [parseError('Content-Length inválido: -5')]],
      ['Content-Length além de 64 bits', Buffer.from('Content-Length: 99999999999999999999999\r\n\r\n'),
        [parseError('Content-Length inválido: 99999999999999999999999')]],
      ['corpo que não é JSON', frameOf('{oops'), [parseError('JSON inválido')]],
      ['corpo vazio', Buffer.from('Content-Length: 0\r\n\r\n'), [parseError('JSON inválido')]],
      ['UTF-8 inválido no JSON', frameOf(Buffer.from('{"jsonrpc":"2.0","id":5,"method":"\xff\xfe"}', 'latin1')), [parseError('JSON inválido')]],
      ['surrogate UTF-16 sozinho no JSON', frameOf('{"jsonrpc":"2.0","id":5,"method":"\\ud83d"}'), [parseError('JSON inválido')]],
      ['JSON aninhado sem fim', frameOf('['.repeat(1000000)), [parseError('JSON inválido')]],
      ['JSON aninhado fundo que não é objeto', frameOf('['.repeat(100000) + ']'.repeat(100000)),
        [errorOf(null, -32600, 'mensagem deve ser um objeto JSON-RPC')]],
      ['lote JSON-RPC', frameOf('[{"jsonrpc":"2.0","id":6,"method":"shutdown"}]'),
        [errorOf(null, -32600, 'mensagem deve ser um objeto JSON-RPC')]],
      ['mensagem sem método', frameOf('{"jsonrpc":"2.0","id":7}'), [errorOf(7, -32600, 'mensagem sem método')]],
      ['versão de JSON-RPC errada', frameOf('{"jsonrpc":"1.0","id":8,"method":"shutdown"}'),
        [errorOf(8, -32600, 'requisição JSON-RPC 2.0 inválida')]],
      ['id que é objeto', frameOf('{"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"}'),
        [errorOf(null, -32600, 'requisição JSON-RPC 2.0 inválida')]],
      ['método que não é texto', frameOf('{"jsonrpc":"2.0","id":9,"method":42}'),
        [errorOf(9, -32600, 'requisição JSON-RPC 2.0 inválida')]],
      ['método desconhecido', frameOf('{"jsonrpc":"2.0","id":10,"method":"velora/naoExiste","params":{}}'),
        [errorOf(10, -32601, 'método desconhecido: velora/naoExiste')]],
      ['método $/ desconhecido', frameOf('{"jsonrpc":"2.0","id":"dez","method":"$/qualquer"}'),
        [errorOf('dez', -32601, 'método desconhecido: $/qualquer')]],
      ['params que não é objeto', frameOf('{"jsonrpc":"2.0","id":11,"method":"textDocument/hover","params":"texto"}'),
        [errorOf(11, -32602, 'params deve ser um objeto')]],
      ['params sem documento', frameOf('{"jsonrpc":"2.0","id":12,"method":"textDocument/hover","params":{}}'),
        [errorOf(12, -32602, 'parâmetros inválidos para textDocument/hover')]],
      ['URI que não é file:', frameOf('{"jsonrpc":"2.0","id":13,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"http://x/a.vel"}}}'),
        [errorOf(13, -32602, 'URI não suportada: http://x/a.vel')]],
      ['posição que não é número', frameOf(JSON.stringify({ jsonrpc: '2.0', id: 14, method: 'textDocument/definition',
        params: { textDocument: { uri: mainUri }, position: { line: 'um', character: 0 } } })),
        [errorOf(14, -32602, 'parâmetros inválidos para textDocument/definition')]],
    ];
    for (const [what, bytes, answers] of cases) {
      server.write(bytes);
      for (const answer of answers) {
        assert.deepEqual(await server.nextResponse(what), answer, what);
      }
    }
    // Silently ignored: notifications nobody knows, a response to a request never
    // sent, a cancellation of nothing, a didChange and a didClose of documents never
    // opened, a didOpen without text. The next answer is then the hover's.
    server.notify('velora/qualquerCoisa', { a: 1 });
    server.send({ jsonrpc: '2.0', id: 99, result: null });
    server.notify('$/cancelRequest', { id: 12345 });
    const never = uriOf(`${root}/nunca_aberto.vel`);
    server.notify('textDocument/didChange', { textDocument: { uri: never, version: 2 },
      contentChanges: [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: 'x' }] });
    server.notify('textDocument/didClose', { textDocument: { uri: never } });
    server.notify('textDocument/didOpen', { textDocument: { uri: never } });
    server.notify('textDocument/didChange', 'nada');
    assert.deepEqual(await server.ask(20, 'textDocument/hover', { textDocument: { uri: never }, position: { line: 0, character: 0 } }),
      { jsonrpc: '2.0', id: 20, result: null });
    assert.deepEqual(await server.ask(21, 'shutdown', null), { jsonrpc: '2.0', id: 21, result: null });
    server.notify('exit', null);
    assert.deepEqual(await ended(server), { code: 0, signal: null });
  } finally {
    server.kill();
  }
});

test('mensagens enormes: além do limite recusada e pulada, abaixo dele lida inteira', async () => {
  const server = new RawSession(root);
  try {
    await server.initialize();
    // 64 MiB + 1 bytes of body: refused unread, and the message after it is read.
    const tooLarge = (64 << 20) + 1;
    server.write(Buffer.from(`Content-Length: ${tooLarge}\r\n\r\n`));
    server.write(Buffer.alloc(tooLarge, 0x7b));
    server.request(2, 'textDocument/documentSymbol', { textDocument: { uri: mainUri } });
    assert.deepEqual(await server.nextResponse('a recusa da mensagem grande'), parseError('mensagem grande demais (limite de 64 MiB)'));
    const after = await server.nextResponse('a resposta depois da mensagem grande');
    assert.equal(after.id, 2);
    assert.deepEqual(after.result.map((s) => s.name), ['main']);
    // An 8 MiB document (a comment line repeated): opened and answered about.
    const big = uriOf(`${root}/grande.vel`);
    server.notify('textDocument/didOpen', { textDocument: { uri: big, languageId: 'velora', version: 1,
      text: '// comentário 🚀 ć\n'.repeat(8 << 16) } });
    assert.deepEqual(await server.ask(3, 'textDocument/documentSymbol', { textDocument: { uri: big } }),
      { jsonrpc: '2.0', id: 3, result: [] });
    assert.deepEqual(await server.ask(4, 'shutdown', null), { jsonrpc: '2.0', id: 4, result: null });
    server.notify('exit', null);
    assert.deepEqual(await ended(server), { code: 0, signal: null });
  } finally {
    server.kill();
  }
});

test('posições fora de qualquer faixa: mudanças e pedidos respondidos sem falha', async () => {
  const server = new RawSession(root);
  try {
    await server.initialize();
    const uri = uriOf(`${root}/posicoes.vel`);
    server.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'velora', version: 1, text: 'fn main() {\n    print("ó🚀")\n}\n' } });
    const wild = [
      { line: -1, character: -1 }, { line: 2147483647, character: 2147483647 }, { line: 1, character: 12 },
      { line: 1, character: 13 }, { line: 4294967296, character: 0 }, { line: 1e300, character: 0.5 },
    ];
    let id = 10;
    for (const start of wild) {
      for (const end of wild) {
        server.notify('textDocument/didChange', { textDocument: { uri, version: id },
          contentChanges: [{ range: { start, end }, text: 'ü' }] });
      }
      for (const method of ['textDocument/hover', 'textDocument/definition', 'textDocument/completion',
        'textDocument/references', 'textDocument/signatureHelp', 'textDocument/rename']) {
        const answer = await server.ask(++id, method, { textDocument: { uri }, position: start, newName: 'novo',
          context: { includeDeclaration: true } });
        assert.equal(answer.id, id, `${method} em ${JSON.stringify(start)}: ${JSON.stringify(answer)}`);
        if (answer.error) {
          assert.ok([-32602, -32803].includes(answer.error.code), `${method} em ${JSON.stringify(start)}: ${JSON.stringify(answer)}`);
        }
      }
    }
    // A full change still replaces the whole text, which is then read as usual.
    server.notify('textDocument/didChange', { textDocument: { uri, version: 1000 }, contentChanges: [{ text: 'fn main() {\n}\n' }] });
    const symbols = await server.ask(++id, 'textDocument/documentSymbol', { textDocument: { uri } });
    assert.deepEqual(symbols.result.map((s) => s.name), ['main']);
    assert.deepEqual(await server.ask(++id, 'shutdown', null), { jsonrpc: '2.0', id, result: null });
    server.notify('exit', null);
    assert.deepEqual(await ended(server), { code: 0, signal: null });
  } finally {
    server.kill();
  }
});

test('edições e pedidos ao acaso: cada pedido respondido com o seu id, sem erro interno', async () => {
  const project = copyFixture('conversa');
  const server = new RawSession(project);
  try {
    await server.initialize();
    let state = 2024;
    const random = (n) => {
      state = (state * 1103515245 + 12345) & 0x7fffffff;
      return (state >> 8) % n;
    };
    const pieces = ['{', '}', '(', ')', '.', ',', '"', 'f"{x}"', '\n', ' ', 'let ', 'fn ', 'x', 'loja.', 'self.',
      'café', '🚀', '[', ']', ':', 'int', '=', '+', '//', 'struct S { a: int }\n', 'class C {\n fn m() {}\n}\n',
      'enum E { A }\n', 'return ', 'for i in ', 'const K = 1\n', 'import app.loja\n', 'Item(', 'pub ', '\t', '\r\n'];
    const methods = ['hover', 'definition', 'completion', 'references', 'signatureHelp', 'rename', 'prepareRename',
      'documentSymbol', 'formatting'];
    const uris = [uriOf(`${project}/main.vel`), uriOf(`${project}/src/loja/loja.vel`)];
    for (const uri of uris) {
      const text = fs.readFileSync(new URL(uri), 'utf8');
      server.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'velora', version: 1, text } });
    }
    for (let id = 10; id < 310; id++) {
      const uri = uris[random(2)];
      const start = { line: random(40), character: random(60) };
      const end = { line: start.line + random(3), character: random(60) };
      const text = Array.from({ length: random(3) }, () => pieces[random(pieces.length)]).join('');
      server.notify('textDocument/didChange', { textDocument: { uri, version: id }, contentChanges: [{ range: { start, end }, text }] });
      const method = `textDocument/${methods[random(methods.length)]}`;
      const answer = await server.ask(id, method, { textDocument: { uri }, position: { line: random(40), character: random(70) },
        newName: 'novo', context: { includeDeclaration: true }, options: { tabSize: 4, insertSpaces: true } });
      assert.equal(answer.id, id, JSON.stringify(answer));
      assert.notEqual(answer.error?.code, -32603, `${method}: ${JSON.stringify(answer)}`);
    }
    assert.deepEqual(await server.ask(400, 'shutdown', null), { jsonrpc: '2.0', id: 400, result: null });
    server.notify('exit', null);
    assert.deepEqual(await ended(server), { code: 0, signal: null });
  } finally {
    server.kill();
  }
});

test('cancelamento: uma requisição cancelada antes de ser tratada responde -32800', async () => {
  const server = new RawSession(root);
  try {
    await server.initialize();
    // Both in one write: the cancellation is read before the request is handled.
    server.write(Buffer.concat([
      frameOf(JSON.stringify({ jsonrpc: '2.0', id: 50, method: 'textDocument/documentSymbol', params: { textDocument: { uri: mainUri } } })),
      frameOf(JSON.stringify({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id: 50 } })),
    ]));
    assert.deepEqual(await server.nextResponse('a requisição cancelada'), errorOf(50, -32800, 'requisição cancelada'));
    // The same id used again later is answered as any other.
    const again = await server.ask(50, 'textDocument/documentSymbol', { textDocument: { uri: mainUri } });
    assert.deepEqual(again.result.map((s) => s.name), ['main']);
  } finally {
    server.kill();
  }
});

test('fim: exit sem shutdown sai com 1, depois de shutdown com 0, o fim da entrada encerra; pedidos depois de shutdown recusados', async () => {
  const cases = [
    // [what, steps after initialize, exit status]
    ['exit sem shutdown', async (server) => { server.notify('exit', null); }, 1],
    ['exit depois de shutdown', async (server) => {
      assert.deepEqual(await server.ask(2, 'shutdown', null), { jsonrpc: '2.0', id: 2, result: null });
      assert.deepEqual(await server.ask(3, 'textDocument/documentSymbol', { textDocument: { uri: mainUri } }),
        errorOf(3, -32600, 'servidor encerrado'));
      assert.deepEqual(await server.ask(4, 'shutdown', null), errorOf(4, -32600, 'servidor encerrado'));
      server.notify('exit', null);
    }, 0],
    ['fim da entrada sem exit', async (server) => { server.close(); }, 1],
    ['fim da entrada no meio de um corpo', async (server) => { server.write('Content-Length: 100\r\n\r\n{"jsonrpc"'); server.close(); }, 1],
    ['fim da entrada pulando uma mensagem grande demais', async (server) => {
      server.write('Content-Length: 999999999999999\r\n\r\n{}');
      assert.deepEqual(await server.nextResponse('a recusa'), parseError('mensagem grande demais (limite de 64 MiB)'));
      server.close();
    }, 1],
  ];
  for (const [what, steps, status] of cases) {
    const server = new RawSession(root);
    try {
      await server.initialize();
      await steps(server);
      assert.deepEqual(await ended(server), { code: status, signal: null }, what);
    } finally {
      server.kill();
    }
  }
});
