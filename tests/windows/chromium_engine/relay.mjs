// Drives headless Chromium over its DevTools pipe for the test engine library that a program
// under Wine loads as its web engine. The library connects to the loopback port printed on the
// first line of standard output ("relay listening on <port>") and speaks lines of tab-separated
// fields; texts travel base64-encoded so that no tab, line break or lone surrogate breaks a line.
//
// Library to relay: "<op>\t<id>\t<fields...>"; each op is answered "reply\t<id>\t<ok>\t<a>\t<b>".
// The first op is "environment" with the user-data folder, language and browser arguments, which
// name the browser the program's page lives in (see browsers.mjs).
// Relay to library: "<event>\t<fields...>" (see the handlers in engine_webview.c).
//
// Usage: node relay.mjs <chromium executable>

import net from 'node:net';

import { Browsers } from './browsers.mjs';
import { PageSession, decode, encode } from './page_session.mjs';

const [chromiumPath] = process.argv.slice(2);
const browsers = new Browsers(chromiumPath);

// A program's connection: its environment's browser and, once that answers, its page.
class Program {
  constructor(socket) {
    this.socket = socket;
    this.browser = null;
    this.page = null;
    this.gone = false;
  }

  write(line) {
    if (!this.gone) this.socket.write(line + '\n');
  }

  command(fields) {
    if (fields[0] === 'environment' && this.browser === null) this.environment(...fields.slice(1));
    else if (this.page) this.page.command(fields);
    else this.write(['reply', fields[1], 0, encode('no environment yet'), ''].join('\t'));
  }

  async environment(id, folder, language, browserArguments) {
    this.folder = decode(folder);
    let browser;
    try {
      browser = await browsers.acquire(this.folder, decode(language), decode(browserArguments));
    } catch (error) {
      this.write(['reply', id, 0, encode(error.message), ''].join('\t'));
      return;
    }
    this.browser = browser;
    if (this.gone) {
      browsers.release(this.folder, browser);
      return;
    }
    this.page = new PageSession(browser.devtools, (line) => this.write(line));
    // The browser process gone, the library hears it as the real engine's.
    browser.exited.then(() => this.socket.destroy());
    this.write(['reply', id, 1, '', ''].join('\t'));
  }

  close() {
    if (this.gone) return;
    this.gone = true;
    this.page?.close();
    if (this.browser) browsers.release(this.folder, this.browser);
  }
}

// Each connection is one program.
const server = net.createServer((socket) => {
  const program = new Program(socket);
  // Only the text that came since the last search is searched for a line's end: a response with
  // a large body comes in thousands of chunks.
  let buffered = '';
  socket.setEncoding('latin1');
  socket.on('data', (chunk) => {
    let searched = buffered.length;
    buffered += chunk;
    let end;
    while ((end = buffered.indexOf('\n', searched)) >= 0) {
      const line = buffered.slice(0, end);
      buffered = buffered.slice(end + 1);
      searched = 0;
      program.command(line.split('\t'));
    }
  });
  socket.on('close', () => program.close());
  socket.on('error', () => program.close());
});

for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, async () => {
    server.close();
    await browsers.closeAll();
    process.exit(0);
  });
}

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`relay listening on ${server.address().port}\n`);
});
