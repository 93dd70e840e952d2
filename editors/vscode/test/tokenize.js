// Loads the Velora grammar the way VS Code does (vscode-textmate over the Oniguruma
// regular-expression engine compiled to WebAssembly) and tokenizes text with it.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const grammarPath = path.join(__dirname, '..', 'syntaxes', 'velora.tmLanguage.json');

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      if (scopeName !== 'source.velora') return null;
      return vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath);
    },
  });
  return registry.loadGrammar('source.velora');
}

// Tokenizes the lines in order, carrying the state from line to line. Returns one
// entry per line ({line, tokens: [{text, scopes}]}) and the state after the last line.
function tokenizeLines(grammar, lines) {
  let state = vsctm.INITIAL;
  const result = [];
  for (const line of lines) {
    const r = grammar.tokenizeLine(line, state);
    if (r.stoppedEarly) throw new Error(`tokenização interrompida na linha ${JSON.stringify(line)}`);
    result.push({
      line,
      tokens: r.tokens.map((t) => ({ text: line.slice(t.startIndex, t.endIndex), scopes: t.scopes })),
    });
    state = r.ruleStack;
  }
  return { lines: result, state };
}

module.exports = { loadGrammar, tokenizeLines };

// `node test/tokenize.js FILE` prints each token with its scopes, to inspect the grammar.
if (require.main === module) {
  loadGrammar().then((grammar) => {
    const text = fs.readFileSync(process.argv[2], 'utf8');
    for (const { line, tokens } of tokenizeLines(grammar, text.split(/\r?\n/)).lines) {
      console.log(line);
      for (const t of tokens) console.log(`  ${JSON.stringify(t.text)} ${t.scopes.slice(1).join(' ')}`);
    }
  });
}
