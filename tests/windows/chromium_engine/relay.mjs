// Drives a headless Chromium over its DevTools pipe for the test engine library that a program
// under Wine loads as its web engine. The library connects to the loopback port printed on the
// first line of standard output ("relay listening on <port>") and speaks lines of tab-separated
// fields; texts travel base64-encoded so that no tab, line break or lone surrogate breaks a line.
//
// Library to relay: "<op>\t<id>\t<fields...>"; each op is answered "reply\t<id>\t<ok>\t<a>\t<b>".
// Relay to library: "<event>\t<fields...>" (see the handlers in engine_webview.c).
//
// Usage: node relay.mjs <chromium executable> <profile folder>

import { spawn } from 'node:child_process';
import net from 'node:net';

import { DevTools } from './devtools.mjs';
import { PageSession } from './page_session.mjs';

const [chromiumPath, profile] = process.argv.slice(2);
const chromium = spawn(
  chromiumPath,
  [
    '--headless=new',
    '--no-sandbox',
    '--disable-gpu',
    '--no-first-run',
    '--no-default-browser-check',
    '--remote-debugging-pipe',
    // The real engine blocks no popup: each window.open, with or without a user's gesture, is a
    // new window request for the program.
    '--disable-popup-blocking',
    `--user-data-dir=${profile}`,
  ],
  { stdio: ['ignore', 'ignore', process.env.QUARVEX_RELAY_VERBOSE ? 'inherit' : 'ignore', 'pipe', 'pipe'] },
);
const devtools = new DevTools(chromium.stdio[3], chromium.stdio[4]);
chromium.on('exit', (code, signal) => {
  process.stderr.write(`relay: chromium ended (${code ?? signal})\n`);
  process.exit(1);
});

// One program at a time: each connection gets a page of its own, closed when it goes.
const server = net.createServer((socket) => {
  const page = new PageSession(devtools, (line) => socket.write(line + '\n'));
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
      page.command(line.split('\t'));
    }
  });
  socket.on('close', () => page.close());
  socket.on('error', () => page.close());
});

for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => {
    chromium.kill('SIGKILL');
    process.exit(0);
  });
}

await devtools.send('Target.setDiscoverTargets', { discover: true });
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`relay listening on ${server.address().port}\n`);
});
