// Tests of extension.js with stand-ins for the VS Code API and the language client:
// which command starts the server, the restart on a change of velora.path, and the
// message when the server cannot start. Run with `node test/extension.test.js`.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const Module = require('node:module');

function fakeEnvironment() {
  const env = { settings: {}, clients: [], errors: [], configListeners: [], failStart: null };
  env.vscode = {
    workspace: {
      getConfiguration: (section) => ({ get: (key) => env.settings[`${section}.${key}`] }),
      onDidChangeConfiguration: (listener) => {
        env.configListeners.push(listener);
        return { dispose() {} };
      },
    },
    window: { showErrorMessage: (message) => env.errors.push(message) },
  };
  env.languageClient = {
    LanguageClient: class {
      constructor(id, name, serverOptions, clientOptions) {
        Object.assign(this, { id, name, serverOptions, clientOptions, started: false, stopped: false });
        env.clients.push(this);
      }
      async start() {
        if (env.failStart) throw env.failStart;
        this.started = true;
      }
      async stop() {
        this.stopped = true;
      }
    },
  };
  env.change = async (affected) => {
    for (const listener of env.configListeners) {
      await listener({ affectsConfiguration: (name) => name === affected });
    }
  };
  return env;
}

// Loads a fresh extension.js whose `vscode` and `vscode-languageclient/node` are the
// environment's stand-ins.
function loadExtension(env) {
  const path = require.resolve('../extension.js');
  delete require.cache[path];
  const original = Module._load;
  Module._load = function (request, ...rest) {
    if (request === 'vscode') return env.vscode;
    if (request === 'vscode-languageclient/node') return env.languageClient;
    return original.call(this, request, ...rest);
  };
  try {
    return require(path);
  } finally {
    Module._load = original;
  }
}

test('inicia "velora lsp" para os documentos velora', async () => {
  const env = fakeEnvironment();
  const ext = loadExtension(env);
  await ext.activate({ subscriptions: [] });
  assert.equal(env.clients.length, 1);
  const [client] = env.clients;
  assert.deepEqual(client.serverOptions, { command: 'velora', args: ['lsp'] });
  assert.deepEqual(client.clientOptions.documentSelector, [
    { scheme: 'file', language: 'velora' },
    { scheme: 'untitled', language: 'velora' },
  ]);
  assert.ok(client.started);
  await ext.deactivate();
  assert.ok(client.stopped);
  assert.deepEqual(env.errors, []);
});

test('velora.path escolhe o comando, e mudá-lo reinicia o servidor', async () => {
  const env = fakeEnvironment();
  env.settings['velora.path'] = '  /opt/velora/bin/velora ';
  const ext = loadExtension(env);
  await ext.activate({ subscriptions: [] });
  assert.equal(env.clients[0].serverOptions.command, '/opt/velora/bin/velora');

  await env.change('editor.fontSize');
  assert.equal(env.clients.length, 1);

  env.settings['velora.path'] = '';
  await env.change('velora.path');
  assert.equal(env.clients.length, 2);
  assert.ok(env.clients[0].stopped);
  assert.deepEqual(env.clients[1].serverOptions, { command: 'velora', args: ['lsp'] });
  assert.ok(env.clients[1].started);
});

test('um servidor que não inicia vira uma mensagem de erro', async () => {
  const env = fakeEnvironment();
  env.settings['velora.path'] = 'nao-existe';
  env.failStart = new Error('spawn nao-existe ENOENT');
  const ext = loadExtension(env);
  await ext.activate({ subscriptions: [] });
  assert.deepEqual(env.errors, [
    'Velora: não foi possível iniciar "nao-existe lsp" (spawn nao-existe ENOENT). Confira a configuração velora.path.',
  ]);
  await ext.deactivate();
  assert.equal(env.clients[0].stopped, false);
});
