// The browsers of the programs' engine environments: one headless Chromium per user-data folder,
// started with that environment's language and browser arguments and shared by every program that
// asks for the folder with the same options, as the real runtime shares its browser process. A
// program asking for a folder in use with other options is refused, as the runtime refuses it.
// The last program gone, its browser is closed as a user's would be, so that what the pages stored
// is on disk when the next one starts on that folder.

import { spawn } from 'node:child_process';
import path from 'node:path';

import { DevTools } from './devtools.mjs';
import { within } from './within.mjs';

export const INVALID_STATE = 'invalid state';
const START_WAIT_MS = 30000;
const CLOSE_WAIT_MS = 10000;

const FIXED_ARGUMENTS = [
  '--headless=new',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--no-default-browser-check',
  '--remote-debugging-pipe',
  // The real engine blocks no popup: each window.open, with or without a user's gesture, is a
  // new window request for the program.
  '--disable-popup-blocking',
];

// The runtime reads its browser arguments as a command line; these have no quoted spaces.
function splitArguments(text) {
  return text.split(/\s+/).filter((argument) => argument !== '');
}

class Browser {
  constructor(executable, folder, language, browserArguments) {
    this.options = JSON.stringify([language, browserArguments]);
    this.users = 0;
    this.process = spawn(
      executable,
      [
        ...FIXED_ARGUMENTS,
        // The runtime keeps the browser's profile below the folder it is given.
        `--user-data-dir=${path.join(folder, 'EBWebView')}`,
        ...(language ? [`--lang=${language}`] : []),
        ...splitArguments(browserArguments),
      ],
      { stdio: ['ignore', 'ignore', process.env.QUARVEX_RELAY_VERBOSE ? 'inherit' : 'ignore', 'pipe', 'pipe'] },
    );
    this.devtools = new DevTools(this.process.stdio[3], this.process.stdio[4]);
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    this.ready = this.devtools.sendWithin(START_WAIT_MS, 'Target.setDiscoverTargets', {
      discover: true,
    });
  }

  async close() {
    this.devtools.sendWithin(CLOSE_WAIT_MS, 'Browser.close').catch(() => {});
    await within(CLOSE_WAIT_MS, this.exited);
    this.process.kill('SIGKILL');
  }
}

export class Browsers {
  constructor(executable) {
    this.executable = executable;
    this.running = new Map();
    this.closing = new Map();
  }

  // The browser for an environment, once it answers; each call is matched by a `release`.
  async acquire(folder, language, browserArguments) {
    await this.closing.get(folder);
    let browser = this.running.get(folder);
    if (browser && browser.options !== JSON.stringify([language, browserArguments])) {
      throw new Error(INVALID_STATE);
    }
    if (!browser) {
      browser = new Browser(this.executable, folder, language, browserArguments);
      this.running.set(folder, browser);
      browser.exited.then(() => {
        if (this.running.get(folder) === browser) this.running.delete(folder);
      });
    }
    browser.users += 1;
    try {
      await browser.ready;
    } catch (error) {
      this.release(folder, browser);
      throw error;
    }
    return browser;
  }

  release(folder, browser) {
    browser.users -= 1;
    if (browser.users > 0 || this.running.get(folder) !== browser) return;
    this.running.delete(folder);
    const closed = browser.close().finally(() => this.closing.delete(folder));
    this.closing.set(folder, closed);
  }

  // Every browser closed, within a bounded time each.
  closeAll() {
    for (const [folder, browser] of this.running) {
      browser.users = 1;
      this.release(folder, browser);
    }
    return Promise.all(this.closing.values());
  }
}
