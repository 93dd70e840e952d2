// Starting `velora lsp` for the conversation tests: a copy of a fixture project in a
// temporary folder, the server spawned there and spoken to through the protocol
// library VS Code uses, every wait bounded.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const rpc = require('vscode-languageserver-protocol/node');

const VELORA = process.env.VELORA || path.resolve(__dirname, '../../../build/dev/velora');
const WAIT_MS = 10000;

// Resolves with the promise's value, or rejects after `ms` saying what was awaited.
function within(promise, what, ms = WAIT_MS) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`tempo esgotado esperando ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// A fresh copy of tests/lsp/<name> in a temporary folder (removed when the process
// ends), in a subfolder `folder` when given (a name URIs must percent-encode).
function copyFixture(name, folder = '') {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), `velora-lsp-${name}-`));
  process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
  const root = path.join(fs.realpathSync(scratch), folder);
  fs.cpSync(path.join(__dirname, '..', name), root, { recursive: true });
  return root;
}

function uriOf(file) {
  return pathToFileURL(file).href;
}

// The server process and what it said: its exit and standard error.
function spawnServer(root) {
  const child = spawn(VELORA, ['lsp'], { cwd: root, stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  child.stdin.on('error', () => {}); // a server that has ended is reported by `exited`
  const exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => resolve({ code, signal }));
    child.on('error', (error) => resolve({ code: null, signal: null, error: error.message }));
  });
  return { child, exited, stderr: () => stderr };
}

// A server spoken to through the protocol library. `diagnostics` holds the latest
// publishDiagnostics of each URI; `nextDiagnostics(uri)` waits for a later one.
class Session {
  constructor(root) {
    this.root = root;
    Object.assign(this, spawnServer(root));
    this.connection = rpc.createProtocolConnection(
      new rpc.StreamMessageReader(this.child.stdout),
      new rpc.StreamMessageWriter(this.child.stdin));
    this.diagnostics = new Map();
    this.waiters = [];
    this.connection.onNotification(rpc.PublishDiagnosticsNotification.type, (params) => {
      this.diagnostics.set(params.uri, params);
      this.waiters = this.waiters.filter((waiter) => !waiter(params));
    });
    // Requests of the server to the client (registerCapability and the like) are
    // answered empty so that it never waits on the test.
    this.connection.onRequest(() => null);
    this.connection.onError(() => {});
    this.connection.listen();
  }

  uri(relative) {
    return uriOf(path.join(this.root, relative));
  }

  text(relative) {
    return fs.readFileSync(path.join(this.root, relative), 'utf8');
  }

  request(method, params) {
    return within(this.connection.sendRequest(method, params), `a resposta de ${method}`);
  }

  // The error a request is answered with, as { code, message }; fails when it succeeds.
  async requestError(method, params) {
    try {
      const result = await this.request(method, params);
      throw new Error(`${method} deveria falhar, respondeu ${JSON.stringify(result)}`);
    } catch (error) {
      if (!(error instanceof rpc.ResponseError)) throw error;
      return { code: error.code, message: error.message };
    }
  }

  notify(method, params) {
    return this.connection.sendNotification(method, params);
  }

  // The next publishDiagnostics for `uri` after this call.
  nextDiagnostics(uri) {
    return within(new Promise((resolve) => {
      this.waiters.push((params) => {
        if (params.uri !== uri) return false;
        resolve(params);
        return true;
      });
    }), `diagnósticos de ${uri}`);
  }

  async initialize(extra = {}) {
    const result = await this.request('initialize', {
      processId: process.pid,
      rootUri: uriOf(this.root),
      capabilities: {},
      ...extra,
    });
    await this.notify('initialized', {});
    return result;
  }

  open(relative, text = this.text(relative), version = 1) {
    return this.notify('textDocument/didOpen', {
      textDocument: { uri: this.uri(relative), languageId: 'velora', version, text },
    });
  }

  // shutdown then exit; the server's end.
  async stop() {
    const answer = await this.request('shutdown', null);
    await this.notify('exit', null);
    const end = await within(this.exited, 'o fim do servidor');
    this.connection.dispose();
    return { answer, end };
  }

  kill() {
    this.connection.dispose();
    this.child.kill('SIGKILL');
  }
}

module.exports = { VELORA, WAIT_MS, within, copyFixture, uriOf, spawnServer, Session };
