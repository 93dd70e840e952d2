// Starts `velora lsp` (the language server built into the velora program) for the
// documents of language velora. The command comes from the setting velora.path; a
// change to it restarts the server.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function serverCommand() {
  const configured = vscode.workspace.getConfiguration('velora').get('path');
  return typeof configured === 'string' && configured.trim() !== '' ? configured.trim() : 'velora';
}

async function start() {
  const command = serverCommand();
  client = new LanguageClient(
    'velora',
    'Velora',
    { command, args: ['lsp'] },
    {
      documentSelector: [
        { scheme: 'file', language: 'velora' },
        { scheme: 'untitled', language: 'velora' },
      ],
    },
  );
  try {
    await client.start();
  } catch (err) {
    client = undefined;
    vscode.window.showErrorMessage(
      `Velora: não foi possível iniciar "${command} lsp" (${err && err.message ? err.message : err}). ` +
        'Confira a configuração velora.path.',
    );
  }
}

async function stop() {
  if (client === undefined) return;
  const running = client;
  client = undefined;
  try {
    await running.stop();
  } catch {
    // A server that already exited has nothing left to stop.
  }
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (!event.affectsConfiguration('velora.path')) return;
      await stop();
      await start();
    }),
  );
  await start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
