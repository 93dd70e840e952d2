// Tests of the TextMate grammar (syntaxes/velora.tmLanguage.json), tokenized as VS Code
// does. Run with `node test/grammar.test.js` after `npm ci`.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { loadGrammar, tokenizeLines } = require('./tokenize');

const root = path.join(__dirname, '..', '..', '..');
const grammarReady = loadGrammar();

// The ```-fenced blocks of a Markdown text that hold Velora code (no language or vel).
function fencedBlocks(markdown) {
  const blocks = [];
  let current = null;
  for (const line of markdown.split('\n')) {
    const fence = /^```\s*(\S*)\s*$/.exec(line);
    if (fence && current === null) {
      current = ['', 'vel', 'velora'].includes(fence[1]) ? [] : false;
    } else if (fence) {
      if (current) blocks.push(current);
      current = null;
    } else if (current) {
      current.push(line);
    }
  }
  return blocks;
}

function sources() {
  const dir = path.join(root, 'docs', 'exemplos');
  const examples = fs
    .readdirSync(dir)
    .filter((name) => name.endsWith('.vel'))
    .map((name) => ({ name: `docs/exemplos/${name}`, lines: fs.readFileSync(path.join(dir, name), 'utf8').split('\n') }));
  const guide = fs.readFileSync(path.join(root, 'docs', 'linguagem.md'), 'utf8');
  const blocks = fencedBlocks(guide).map((lines, i) => ({ name: `docs/linguagem.md, bloco ${i + 1}`, lines }));
  return { examples, blocks };
}

test('os exemplos e os blocos do guia não têm escopo inválido e fecham toda região', async () => {
  const grammar = await grammarReady;
  const { examples, blocks } = sources();
  assert.ok(examples.length >= 3, `poucos exemplos: ${examples.length}`);
  assert.ok(blocks.length >= 3, `poucos blocos de código no guia: ${blocks.length}`);
  for (const { name, lines } of [...examples, ...blocks]) {
    const { lines: tokenized, state } = tokenizeLines(grammar, lines);
    tokenized.forEach(({ line, tokens }, i) => {
      for (const t of tokens) {
        const bad = t.scopes.find((s) => s.startsWith('invalid'));
        assert.equal(bad, undefined, `${name}:${i + 1}: ${JSON.stringify(t.text)} em ${JSON.stringify(line)}`);
      }
    });
    // Back at the top level: no string, record or function header left open.
    assert.equal(state.depth, 1, `${name}: região aberta no fim (${state})`);
  }
});

// Each case lists every non-blank token of its text, in order, with the innermost
// scopes expected for it ('' when the token has no scope but the grammar's own).
const cases = [
  {
    name: 'declaração de função',
    text: 'pub fn soma(a: int, b: int) -> int { return a + b }',
    tokens: [
      ['pub', 'storage.modifier.velora'],
      ['fn', 'meta.function.velora storage.type.function.velora'],
      ['soma', 'meta.function.velora entity.name.function.velora'],
      ['(', 'meta.parameters.velora punctuation.definition.parameters.begin.velora'],
      ['a', 'meta.parameters.velora variable.parameter.velora'],
      [':', 'meta.parameters.velora punctuation.separator.colon.velora'],
      ['int', 'meta.parameters.velora support.type.primitive.velora'],
      [',', 'meta.parameters.velora punctuation.separator.comma.velora'],
      ['b', 'meta.parameters.velora variable.parameter.velora'],
      [':', 'meta.parameters.velora punctuation.separator.colon.velora'],
      ['int', 'meta.parameters.velora support.type.primitive.velora'],
      [')', 'meta.parameters.velora punctuation.definition.parameters.end.velora'],
      ['->', 'meta.function.velora keyword.operator.arrow.velora'],
      ['int', 'meta.function.velora support.type.primitive.velora'],
      ['{', 'punctuation.section.braces.begin.velora'],
      ['return', 'keyword.control.velora'],
      ['a', ''],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['b', ''],
      ['}', 'punctuation.section.braces.end.velora'],
    ],
  },
  {
    name: 'parâmetro de tipo com restrição e tipo genérico no retorno',
    text: 'fn mostrar[T: Descritivel](x: T) -> Option[T] {',
    tokens: [
      ['fn', 'storage.type.function.velora'],
      ['mostrar', 'entity.name.function.velora'],
      ['[', 'meta.type-parameters.velora punctuation.definition.type-parameters.begin.velora'],
      ['T', 'meta.type-parameters.velora entity.name.type.parameter.velora'],
      [':', 'meta.type-parameters.velora punctuation.separator.colon.velora'],
      ['Descritivel', 'meta.type-parameters.velora entity.name.type.velora'],
      [']', 'meta.type-parameters.velora punctuation.definition.type-parameters.end.velora'],
      ['(', 'punctuation.definition.parameters.begin.velora'],
      ['x', 'variable.parameter.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['T', 'meta.parameters.velora entity.name.type.velora'],
      [')', 'punctuation.definition.parameters.end.velora'],
      ['->', 'keyword.operator.arrow.velora'],
      ['Option', 'meta.function.velora support.type.velora'],
      ['[', 'meta.function.velora punctuation.section.brackets.begin.velora'],
      ['T', 'meta.function.velora entity.name.type.velora'],
      [']', 'meta.function.velora punctuation.section.brackets.end.velora'],
      ['{', 'punctuation.section.braces.begin.velora'],
    ],
  },
  {
    name: 'parâmetros em várias linhas, com comentário',
    text: 'fn f(\n    a: int, // primeiro\n    b: [2]string,\n) {',
    tokens: [
      ['fn', 'storage.type.function.velora'],
      ['f', 'entity.name.function.velora'],
      ['(', 'punctuation.definition.parameters.begin.velora'],
      ['a', 'meta.parameters.velora variable.parameter.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['int', 'meta.parameters.velora support.type.primitive.velora'],
      [',', 'punctuation.separator.comma.velora'],
      ['//', 'comment.line.double-slash.velora punctuation.definition.comment.velora'],
      ['primeiro', 'comment.line.double-slash.velora'],
      ['b', 'meta.parameters.velora variable.parameter.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['[', 'meta.parameters.velora punctuation.section.brackets.begin.velora'],
      ['2', 'meta.parameters.velora constant.numeric.integer.velora'],
      [']', 'meta.parameters.velora punctuation.section.brackets.end.velora'],
      ['string', 'meta.parameters.velora support.type.primitive.velora'],
      [',', 'punctuation.separator.comma.velora'],
      [')', 'punctuation.definition.parameters.end.velora'],
      ['{', 'punctuation.section.braces.begin.velora'],
    ],
  },
  {
    name: 'let e const, com e sem tipo; valores de mapa não são tipos',
    text: 'let m: map[string][]models.User = {"k": v}\nconst LIMITE = 3',
    tokens: [
      ['let', 'storage.type.velora'],
      ['m', ''],
      [':', 'punctuation.separator.colon.velora'],
      ['map', 'storage.type.map.velora'],
      ['[', 'punctuation.section.brackets.begin.velora'],
      ['string', 'support.type.primitive.velora'],
      [']', 'punctuation.section.brackets.end.velora'],
      ['[', 'punctuation.section.brackets.begin.velora'],
      [']', 'punctuation.section.brackets.end.velora'],
      ['models', 'entity.name.namespace.velora'],
      ['.', 'punctuation.accessor.velora'],
      ['User', 'entity.name.type.velora'],
      ['=', 'keyword.operator.assignment.velora'],
      ['{', 'punctuation.section.braces.begin.velora'],
      ['"', 'string.quoted.double.velora punctuation.definition.string.begin.velora'],
      ['k', 'string.quoted.double.velora'],
      ['"', 'string.quoted.double.velora punctuation.definition.string.end.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['v', ''],
      ['}', 'punctuation.section.braces.end.velora'],
      ['const', 'storage.type.velora'],
      ['LIMITE', ''],
      ['=', 'keyword.operator.assignment.velora'],
      ['3', 'constant.numeric.integer.velora'],
    ],
  },
  {
    name: 'palavras-chave de controle, booleanos e nomes que só começam como palavras-chave',
    text: 'if a && !true { break } else if false || iffy { continue }\nfor x in fnord { return }\nwhile truex {}',
    tokens: [
      ['if', 'keyword.control.velora'],
      ['a', ''],
      ['&&', 'keyword.operator.logical.velora'],
      ['!', 'keyword.operator.logical.velora'],
      ['true', 'constant.language.boolean.velora'],
      ['{', 'punctuation.section.braces.begin.velora'],
      ['break', 'keyword.control.velora'],
      ['}', 'punctuation.section.braces.end.velora'],
      ['else', 'keyword.control.velora'],
      ['if', 'keyword.control.velora'],
      ['false', 'constant.language.boolean.velora'],
      ['||', 'keyword.operator.logical.velora'],
      ['iffy', ''],
      ['{', 'punctuation.section.braces.begin.velora'],
      ['continue', 'keyword.control.velora'],
      ['}', 'punctuation.section.braces.end.velora'],
      ['for', 'keyword.control.velora'],
      ['x', ''],
      ['in', 'keyword.control.velora'],
      ['fnord', ''],
      ['{', 'punctuation.section.braces.begin.velora'],
      ['return', 'keyword.control.velora'],
      ['}', 'punctuation.section.braces.end.velora'],
      ['while', 'keyword.control.velora'],
      ['truex', ''],
      ['{', 'punctuation.section.braces.begin.velora'],
      ['}', 'punctuation.section.braces.end.velora'],
    ],
  },
  {
    name: 'módulo e importação',
    text: 'module b\nimport app.a.b',
    tokens: [
      ['module', 'keyword.control.import.velora'],
      ['b', 'entity.name.namespace.velora'],
      ['import', 'keyword.control.import.velora'],
      ['app', 'entity.name.namespace.velora'],
      ['.', 'entity.name.namespace.velora punctuation.accessor.velora'],
      ['a', 'entity.name.namespace.velora'],
      ['.', 'entity.name.namespace.velora punctuation.accessor.velora'],
      ['b', 'entity.name.namespace.velora'],
    ],
  },
  {
    name: 'escapes válidos',
    text: String.raw`"a\n\"b\x41\u00e9\101\377\U0001F600\\"`,
    tokens: [
      ['"', 'string.quoted.double.velora punctuation.definition.string.begin.velora'],
      ['a', 'string.quoted.double.velora'],
      ['\\n', 'string.quoted.double.velora constant.character.escape.velora'],
      ['\\"', 'string.quoted.double.velora constant.character.escape.velora'],
      ['b', 'string.quoted.double.velora'],
      ['\\x41', 'string.quoted.double.velora constant.character.escape.velora'],
      ['\\u00e9', 'string.quoted.double.velora constant.character.escape.velora'],
      ['\\101', 'string.quoted.double.velora constant.character.escape.velora'],
      ['\\377', 'string.quoted.double.velora constant.character.escape.velora'],
      ['\\U0001F600', 'string.quoted.double.velora constant.character.escape.velora'],
      ['\\\\', 'string.quoted.double.velora constant.character.escape.velora'],
      ['"', 'string.quoted.double.velora punctuation.definition.string.end.velora'],
    ],
  },
  {
    // Go rejects these: unknown letters, the apostrophe, short hex, octal past 255,
    // surrogate halves and code points past U+10FFFF.
    name: 'escapes inválidos',
    text: String.raw`"\q\'\x4\400\uD800\U00110000"`,
    tokens: [
      ['"', 'string.quoted.double.velora punctuation.definition.string.begin.velora'],
      ['\\q', 'string.quoted.double.velora invalid.illegal.unknown-escape.velora'],
      ["\\'", 'string.quoted.double.velora invalid.illegal.unknown-escape.velora'],
      ['\\x', 'string.quoted.double.velora invalid.illegal.unknown-escape.velora'],
      ['4', 'string.quoted.double.velora'],
      ['\\4', 'string.quoted.double.velora invalid.illegal.unknown-escape.velora'],
      ['00', 'string.quoted.double.velora'],
      ['\\u', 'string.quoted.double.velora invalid.illegal.unknown-escape.velora'],
      ['D800', 'string.quoted.double.velora'],
      ['\\U', 'string.quoted.double.velora invalid.illegal.unknown-escape.velora'],
      ['00110000', 'string.quoted.double.velora'],
      ['"', 'string.quoted.double.velora punctuation.definition.string.end.velora'],
    ],
  },
  {
    name: 'comentários, e // dentro de texto não é comentário',
    text: 'print("a // b") // fim "x"\n// linha inteira',
    tokens: [
      ['print', ''],
      ['(', 'punctuation.section.parens.begin.velora'],
      ['"', 'punctuation.definition.string.begin.velora'],
      ['a // b', 'string.quoted.double.velora'],
      ['"', 'punctuation.definition.string.end.velora'],
      [')', 'punctuation.section.parens.end.velora'],
      ['//', 'comment.line.double-slash.velora punctuation.definition.comment.velora'],
      ['fim "x"', 'comment.line.double-slash.velora'],
      ['//', 'comment.line.double-slash.velora punctuation.definition.comment.velora'],
      ['linha inteira', 'comment.line.double-slash.velora'],
    ],
  },
  {
    name: 'texto sem aspas de fechamento termina na linha',
    text: '"abc\nx',
    tokens: [
      ['"', 'string.quoted.double.velora punctuation.definition.string.begin.velora'],
      ['abc', 'string.quoted.double.velora'],
      ['x', ''],
    ],
  },
  {
    // Only a name between braces is a placeholder; {{c}} holds the placeholder {c}.
    name: 'texto interpolado',
    text: String.raw`f"Olá, {nome}! {preço} { x } {1} {a + b} {self.itens} {{c}} \t{if}\"" f "{y}"`,
    tokens: [
      ['f', 'string.interpolated.velora storage.type.string.velora'],
      ['"', 'string.interpolated.velora punctuation.definition.string.begin.velora'],
      ['Olá,', 'string.interpolated.velora'],
      ['{', 'meta.embedded.line.velora punctuation.section.interpolation.begin.velora'],
      ['nome', 'string.interpolated.velora meta.embedded.line.velora variable.other.readwrite.velora'],
      ['}', 'meta.embedded.line.velora punctuation.section.interpolation.end.velora'],
      ['!', 'string.interpolated.velora'],
      ['{', 'punctuation.section.interpolation.begin.velora'],
      ['preço', 'meta.embedded.line.velora variable.other.readwrite.velora'],
      ['}', 'punctuation.section.interpolation.end.velora'],
      ['{ x } {1} {a + b} {self.itens} {', 'string.interpolated.velora'],
      ['{', 'punctuation.section.interpolation.begin.velora'],
      ['c', 'meta.embedded.line.velora variable.other.readwrite.velora'],
      ['}', 'punctuation.section.interpolation.end.velora'],
      ['}', 'string.interpolated.velora'],
      ['\\t', 'string.interpolated.velora constant.character.escape.velora'],
      ['{', 'punctuation.section.interpolation.begin.velora'],
      ['if', 'meta.embedded.line.velora variable.other.readwrite.velora'],
      ['}', 'punctuation.section.interpolation.end.velora'],
      ['\\"', 'string.interpolated.velora constant.character.escape.velora'],
      ['"', 'string.interpolated.velora punctuation.definition.string.end.velora'],
      ['f', 'string.interpolated.velora storage.type.string.velora'],
      ['"', 'string.interpolated.velora punctuation.definition.string.begin.velora'],
      ['{', 'punctuation.section.interpolation.begin.velora'],
      ['y', 'meta.embedded.line.velora variable.other.readwrite.velora'],
      ['}', 'punctuation.section.interpolation.end.velora'],
      ['"', 'string.interpolated.velora punctuation.definition.string.end.velora'],
    ],
  },
  {
    name: 'um texto comum não tem marcadores',
    text: '"{nome}" + elf"x"',
    tokens: [
      ['"', 'string.quoted.double.velora punctuation.definition.string.begin.velora'],
      ['{nome}', 'string.quoted.double.velora'],
      ['"', 'string.quoted.double.velora punctuation.definition.string.end.velora'],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['elf', ''],
      ['"', 'string.quoted.double.velora punctuation.definition.string.begin.velora'],
      ['x', 'string.quoted.double.velora'],
      ['"', 'string.quoted.double.velora punctuation.definition.string.end.velora'],
    ],
  },
  {
    // Only ASCII digits, at most one fraction and no exponent: 1e5 is 1 and the name
    // e5; 1. is 1 and a dot; 1..2 is 1, two dots and 2.
    name: 'números',
    text: 'x = 1.5 + 010 + 1e5 + 1. + 1..2 + x1 + 3.25.5',
    tokens: [
      ['x', ''],
      ['=', 'keyword.operator.assignment.velora'],
      ['1.5', 'constant.numeric.float.velora'],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['010', 'constant.numeric.integer.velora'],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['1', 'constant.numeric.integer.velora'],
      ['e5', ''],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['1', 'constant.numeric.integer.velora'],
      ['.', 'punctuation.accessor.velora'],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['1', 'constant.numeric.integer.velora'],
      ['.', 'punctuation.accessor.velora'],
      ['.', 'punctuation.accessor.velora'],
      ['2', 'constant.numeric.integer.velora'],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['x1', ''],
      ['+', 'keyword.operator.arithmetic.velora'],
      ['3.25', 'constant.numeric.float.velora'],
      ['.', 'punctuation.accessor.velora'],
      ['5', 'constant.numeric.integer.velora'],
    ],
  },
  {
    // Two-character operators are taken whole, the longest first, as the lexer does.
    name: 'operadores',
    text: 'a += b - -c * d / e % f == g != h <= i >= j < k > l -= m *= n /= o !== p',
    tokens: [
      ['a', ''],
      ['+=', 'keyword.operator.assignment.compound.velora'],
      ['b', ''],
      ['-', 'keyword.operator.arithmetic.velora'],
      ['-', 'keyword.operator.arithmetic.velora'],
      ['c', ''],
      ['*', 'keyword.operator.arithmetic.velora'],
      ['d', ''],
      ['/', 'keyword.operator.arithmetic.velora'],
      ['e', ''],
      ['%', 'keyword.operator.arithmetic.velora'],
      ['f', ''],
      ['==', 'keyword.operator.comparison.velora'],
      ['g', ''],
      ['!=', 'keyword.operator.comparison.velora'],
      ['h', ''],
      ['<=', 'keyword.operator.comparison.velora'],
      ['i', ''],
      ['>=', 'keyword.operator.comparison.velora'],
      ['j', ''],
      ['<', 'keyword.operator.comparison.velora'],
      ['k', ''],
      ['>', 'keyword.operator.comparison.velora'],
      ['l', ''],
      ['-=', 'keyword.operator.assignment.compound.velora'],
      ['m', ''],
      ['*=', 'keyword.operator.assignment.compound.velora'],
      ['n', ''],
      ['/=', 'keyword.operator.assignment.compound.velora'],
      ['o', ''],
      ['!=', 'keyword.operator.comparison.velora'],
      ['=', 'keyword.operator.assignment.velora'],
      ['p', ''],
    ],
  },
  {
    name: 'struct e enum numa linha; enum fora do início de instrução é um nome',
    text: 'struct Item { nome: string; preco: float }\nenum Estado { Novo, Pago }\nenum = 3',
    tokens: [
      ['struct', 'meta.struct.velora storage.type.struct.velora'],
      ['Item', 'meta.struct.velora entity.name.type.struct.velora'],
      ['{', 'meta.struct.velora punctuation.section.braces.begin.velora'],
      ['nome', 'meta.struct.velora variable.other.property.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['string', 'meta.struct.velora support.type.primitive.velora'],
      [';', 'punctuation.terminator.statement.velora'],
      ['preco', 'meta.struct.velora variable.other.property.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['float', 'meta.struct.velora support.type.primitive.velora'],
      ['}', 'meta.struct.velora punctuation.section.braces.end.velora'],
      ['enum', 'meta.enum.velora storage.type.enum.velora'],
      ['Estado', 'meta.enum.velora entity.name.type.enum.velora'],
      ['{', 'meta.enum.velora punctuation.section.braces.begin.velora'],
      ['Novo', 'meta.enum.velora variable.other.enummember.velora'],
      [',', 'meta.enum.velora punctuation.separator.comma.velora'],
      ['Pago', 'meta.enum.velora variable.other.enummember.velora'],
      ['}', 'meta.enum.velora punctuation.section.braces.end.velora'],
      ['enum', ''],
      ['=', 'keyword.operator.assignment.velora'],
      ['3', 'constant.numeric.integer.velora'],
    ],
  },
  {
    // The method's braces nest, so the field after it is still inside the class; a
    // map literal in the method holds values, not types.
    name: 'classe com campos, método e mapa; interface',
    text: [
      'class Carrinho {',
      '    total: float',
      '    fn adicionar(item: Item) {',
      '        let m = {k: v}',
      '    }',
      '    n: int',
      '}',
      'interface Descritivel {',
      '    fn descrever() -> string',
      '}',
    ].join('\n'),
    tokens: [
      ['class', 'meta.class.velora storage.type.class.velora'],
      ['Carrinho', 'meta.class.velora entity.name.type.class.velora'],
      ['{', 'meta.class.velora punctuation.section.braces.begin.velora'],
      ['total', 'meta.class.velora variable.other.property.velora'],
      [':', 'meta.class.velora punctuation.separator.colon.velora'],
      ['float', 'meta.class.velora support.type.primitive.velora'],
      ['fn', 'meta.class.velora meta.function.velora storage.type.function.velora'],
      ['adicionar', 'meta.class.velora meta.function.velora entity.name.function.velora'],
      ['(', 'punctuation.definition.parameters.begin.velora'],
      ['item', 'variable.parameter.velora'],
      [':', 'punctuation.separator.colon.velora'],
      ['Item', 'meta.parameters.velora entity.name.type.velora'],
      [')', 'punctuation.definition.parameters.end.velora'],
      ['{', 'meta.class.velora punctuation.section.braces.begin.velora'],
      ['let', 'meta.class.velora storage.type.velora'],
      ['m', 'meta.class.velora'],
      ['=', 'meta.class.velora keyword.operator.assignment.velora'],
      ['{', 'meta.class.velora punctuation.section.braces.begin.velora'],
      ['k', 'meta.class.velora'],
      [':', 'meta.class.velora punctuation.separator.colon.velora'],
      ['v', 'meta.class.velora'],
      ['}', 'meta.class.velora punctuation.section.braces.end.velora'],
      ['}', 'meta.class.velora punctuation.section.braces.end.velora'],
      ['n', 'meta.class.velora variable.other.property.velora'],
      [':', 'meta.class.velora punctuation.separator.colon.velora'],
      ['int', 'meta.class.velora support.type.primitive.velora'],
      ['}', 'meta.class.velora punctuation.section.braces.end.velora'],
      ['interface', 'meta.interface.velora storage.type.interface.velora'],
      ['Descritivel', 'meta.interface.velora entity.name.type.interface.velora'],
      ['{', 'meta.interface.velora punctuation.section.braces.begin.velora'],
      ['fn', 'meta.interface.velora meta.function.velora storage.type.function.velora'],
      ['descrever', 'meta.interface.velora meta.function.velora entity.name.function.velora'],
      ['(', 'punctuation.definition.parameters.begin.velora'],
      [')', 'punctuation.definition.parameters.end.velora'],
      ['->', 'meta.interface.velora meta.function.velora keyword.operator.arrow.velora'],
      ['string', 'meta.interface.velora meta.function.velora support.type.primitive.velora'],
      ['}', 'meta.interface.velora punctuation.section.braces.end.velora'],
    ],
  },
  {
    name: 'caracteres que o léxico recusa',
    text: "let a = # $ ' ? `",
    tokens: [
      ['let', 'storage.type.velora'],
      ['a', ''],
      ['=', 'keyword.operator.assignment.velora'],
      ['#', 'invalid.illegal.character.velora'],
      ['$', 'invalid.illegal.character.velora'],
      ["'", 'invalid.illegal.character.velora'],
      ['?', 'invalid.illegal.character.velora'],
      ['`', 'invalid.illegal.character.velora'],
    ],
  },
];

// The token's text and, when the expected scopes end its scope list, those scopes;
// otherwise its whole scope list (so a mismatch shows what was found).
function describe(token, expected) {
  const scopes = token.scopes.slice(1);
  const want = expected === undefined || expected[1] === '' ? [] : expected[1].split(' ');
  const suffix = scopes.slice(scopes.length - want.length);
  const matches = want.length === 0 ? scopes.length === 0 : suffix.join(' ') === want.join(' ');
  return [token.text.trim(), matches ? (expected ? expected[1] : '') : scopes.join(' ')];
}

test('tabela de linhas curtas', async (t) => {
  const grammar = await grammarReady;
  for (const c of cases) {
    await t.test(c.name, () => {
      const { lines } = tokenizeLines(grammar, c.text.split('\n'));
      const tokens = lines.flatMap((l) => l.tokens).filter((tok) => tok.text.trim() !== '');
      const actual = tokens.map((tok, i) => describe(tok, c.tokens[i]));
      assert.deepEqual(actual, c.tokens);
    });
  }
});
