// A byte-level client of `velora lsp` for the hostile tests: it writes whatever bytes
// it is given and reads the server's output strictly, so that a badly framed answer
// fails the test as surely as a wrong one.
'use strict';

const { spawnServer, uriOf, within } = require('./server');

class RawSession {
  constructor(root) {
    this.root = root;
    Object.assign(this, spawnServer(root));
    this.pending = Buffer.alloc(0);
    this.messages = [];   // read but not yet taken
    this.wake = null;
    this.fault = null;    // the first framing fault of the server's output
    this.child.stdout.on('data', (chunk) => this.read(chunk));
  }

  read(chunk) {
    this.pending = Buffer.concat([this.pending, chunk]);
    for (;;) {
      const end = this.pending.indexOf('\r\n\r\n');
      if (end < 0) break;
      const header = this.pending.subarray(0, end).toString('latin1');
      const match = /^Content-Length: (\d+)$/m.exec(header);
      const others = header.split('\r\n').filter((line) => !/^Content-(Length|Type):/i.test(line));
      if (!match || others.length > 0) {
        this.fault = this.fault || `cabeçalho inválido do servidor: ${JSON.stringify(header)}`;
        break;
      }
      const length = Number(match[1]);
      if (this.pending.length < end + 4 + length) break;
      const body = this.pending.subarray(end + 4, end + 4 + length).toString('utf8');
      this.pending = this.pending.subarray(end + 4 + length);
      try {
        this.messages.push(JSON.parse(body));
      } catch {
        this.fault = this.fault || `corpo que não é JSON: ${JSON.stringify(body)}`;
      }
    }
    if (this.wake) this.wake();
  }

  write(bytes) {
    this.child.stdin.write(bytes);
  }

  send(message) {
    const body = Buffer.from(typeof message === 'string' ? message : JSON.stringify(message), 'utf8');
    this.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`, 'latin1'), body]));
  }

  request(id, method, params) {
    this.send({ jsonrpc: '2.0', id, method, ...(params === undefined ? {} : { params }) });
  }

  notify(method, params) {
    this.send({ jsonrpc: '2.0', method, ...(params === undefined ? {} : { params }) });
  }

  // The next message the server wrote that is not a notification of its own
  // (diagnostics, log messages); fails on a framing fault or when the server ends.
  nextResponse(what) {
    return within(new Promise((resolve, reject) => {
      const look = () => {
        if (this.fault) return reject(new Error(this.fault));
        while (this.messages.length > 0) {
          const message = this.messages.shift();
          if (message.method === undefined) {
            this.wake = null;
            return resolve(message);
          }
        }
        this.wake = look;
      };
      this.exited.then((end) => reject(new Error(`o servidor terminou (${JSON.stringify(end)}) esperando ${what}; stderr: ${this.stderr()}`)));
      look();
    }), what);
  }

  // Sends a request and returns the next response, which must be its own.
  async ask(id, method, params) {
    this.request(id, method, params);
    const response = await this.nextResponse(`a resposta de ${method}`);
    return response;
  }

  async initialize() {
    const response = await this.ask(1, 'initialize', { processId: process.pid, rootUri: uriOf(this.root), capabilities: {} });
    this.notify('initialized', {});
    return response;
  }

  close() {
    this.child.stdin.end();
  }

  kill() {
    this.child.kill('SIGKILL');
  }
}

module.exports = { RawSession };
