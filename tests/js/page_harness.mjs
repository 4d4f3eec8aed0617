// Loads the shell's rendered page scripts into a vm context with a minimal fake window, and
// records what the page sends.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

export const INVOKE_KEY = 'abcdefghij0123456789';
// What ends every record the shell is sent: its last member, the key, and the closing brace.
export const RECORD_END = `"__SHELL_INVOKE_KEY__":"${INVOKE_KEY}"}`;

const renderer = process.env.QUARVEX_RENDER_PAGE_SCRIPTS;
if (!renderer) {
  throw new Error('QUARVEX_RENDER_PAGE_SCRIPTS must name the render_page_scripts program');
}

export function renderScripts({ platform = 'windows', https = false, freeze = false } = {}) {
  const flags = [https && 'https', freeze && 'freeze'].filter(Boolean);
  const output = execFileSync(renderer, [platform, INVOKE_KEY, 'main', 'main', ...flags]);
  return JSON.parse(output);
}

// What the shell evaluates in pages, as the render program prints it for `args`.
export function renderShellOutput(args, input) {
  return execFileSync(renderer, args, { input }).toString();
}

export function scriptSource(name) {
  return readFileSync(new URL(`../../src/bridge/scripts/${name}`, import.meta.url), 'utf8');
}

// A reply of the ipc protocol; `outcome` is the Shell-Response header, left out when null.
export function reply(body, { contentType = 'application/json', outcome = 'ok', status = 200 } = {}) {
  const headers = { 'Content-Type': contentType };
  if (outcome !== null) headers['Shell-Response'] = outcome;
  return new Response(body, { status, headers });
}

// A page with the bridge installed. `fetch` answers every request unless a test replaces it.
// `crypto.getRandomValues` counts up from `firstRandom`, so pages with different ones draw
// different tokens and callback ids. A Linux page given `bridgeWorld` (a BridgeWorld) is joined
// to it before its scripts run, as the engine's worlds of one document are.
export class FakePage {
  constructor({
    platform = 'windows',
    https = false,
    freeze = false,
    withoutIpc = false,
    fetchWithoutKey = false,
    firstRandom = 1000,
    bridgeWorld = null,
  } = {}) {
    this.platform = platform;
    this.requests = [];
    this.posts = [];
    this.warnings = [];
    this.errors = [];
    this.timers = [];
    this.listeners = {};
    this.windowListeners = {};
    // Sees every event that the page dispatches on its window.
    this.onEvent = () => {};
    this.respond = () => Promise.resolve(reply('null'));
    let nextId = firstRandom;
    const context = {
      console: {
        warn: (...args) => this.warnings.push(args.join(' ')),
        error: (...args) => this.errors.push(args.join(' ')),
        log: () => {},
      },
      setTimeout: (run, ms) => this.timers.push({ run, ms }),
      crypto: {
        getRandomValues: (array) => {
          for (let at = 0; at < array.length; at++) array[at] = nextId++;
          return array;
        },
      },
      // The engine reads the request's headers as a Headers object of its own would.
      fetch: (url, init) => {
        const request = { url, ...init, headers: new Headers(init.headers) };
        this.requests.push(request);
        return this.respond(url, request);
      },
      // Classes of this page's own, so that page code that changes their prototypes changes
      // nothing outside the page.
      Headers: class extends Headers {},
      Request: class extends Request {},
      CustomEvent: class extends CustomEvent {},
      atob,
      document: { addEventListener: (type, listener) => (this.listeners[type] = listener) },
      chrome: { webview: { postMessage: (text) => this.posts.push(text) } },
      // The Linux page hands its messages to the bridge's script world as events of the window,
      // which the page's own listeners hear too.
      dispatchEvent: (event) => {
        if (event.type === 'ipc') this.posts.push(event.detail);
        this.deliver(event);
        this.onEvent(event);
        return !event.defaultPrevented;
      },
      addEventListener: (type, listener) => (this.windowListeners[type] ??= []).push(listener),
      removeEventListener: (type, listener) => {
        const listeners = this.windowListeners[type] ?? [];
        if (listeners.includes(listener)) listeners.splice(listeners.indexOf(listener), 1);
      },
    };
    context.window = context;
    this.window = vm.createContext(context);
    if (bridgeWorld) bridgeWorld.serve(this);
    const rendered = renderScripts({ platform, https, freeze });
    // In the order the engines run them: the guard against keyed requests first, the `ipc`
    // global last.
    if (fetchWithoutKey) this.run(rendered.fetchWithoutKey);
    for (const script of rendered.initialization) {
      this.run(withoutIpc ? script.replace(scriptSource('ipc.js'), '') : script);
    }
    this.run(rendered.ipcGlobal);
  }

  get internals() {
    return this.window.__SHELL_INTERNALS__;
  }

  run(script) {
    return vm.runInContext(script, this.window);
  }

  // Hands `event` to the page's listeners of the window, as an event from another script world.
  deliver(event) {
    for (const listener of this.windowListeners[event.type] ?? []) listener(event);
  }

  // Runs the timers that are due now; those they set wait for the next call.
  tick() {
    for (const timer of this.timers.splice(0)) timer.run();
  }

  // The record of the last post, without the document token that the Windows page puts first.
  lastRecord() {
    const posted = this.posts.at(-1);
    return JSON.parse(this.platform === 'windows' ? posted.slice(TOKEN_LENGTH) : posted);
  }
}

// The bridge's own script world on Linux, a context of its own beside a page that shares only the
// window's events with it. `answer(envelope)` plays the shell: what it returns resolves the
// handler's promise; null leaves it pending.
// Hex digits of the document token after the kind letter.
export const TOKEN_LENGTH = 32;

// The parts of an envelope as the shell reads them: a kind letter ("p" or "a"), the document's
// token and address, then the message, after the first line feed of one string or as the second
// of two.
export function readEnvelope(envelope) {
  const lineEnd = envelope.indexOf('\n');
  const [start, message] = Array.isArray(envelope)
    ? envelope
    : [envelope.slice(0, lineEnd), envelope.slice(lineEnd + 1)];
  return {
    token: start.slice(1, 1 + TOKEN_LENGTH),
    address: start.slice(1 + TOKEN_LENGTH),
    message,
    awaited: start[0] === 'a',
  };
}

// A world given `page` (a FakePage) is joined to it before its script runs.
export class BridgeWorld {
  constructor({
    address = 'https://editor.example.test/page?q=1',
    answer = () => null,
    page = null,
  } = {}) {
    // The envelopes as posted, and as the shell reads them.
    this.envelopes = [];
    this.posts = [];
    this.listeners = [];
    const context = {
      document: { URL: address },
      crypto,
      addEventListener: (type, listener) => this.listeners.push({ type, listener }),
      removeEventListener: (type, listener) => {
        this.listeners = this.listeners.filter((held) => held.type !== type || held.listener !== listener);
      },
      CustomEvent,
      dispatchEvent: (event) => {
        if (this.page) this.page.deliver(event);
        return !event.defaultPrevented;
      },
      webkit: {
        messageHandlers: {
          ipc: {
            postMessage: (envelope) => {
              this.envelopes.push(envelope);
              this.posts.push(readEnvelope(envelope));
              const reply = answer(this.posts.at(-1));
              return reply === null ? new Promise(() => {}) : Promise.resolve(reply);
            },
          },
        },
      },
    };
    context.window = context;
    vm.createContext(context);
    if (page) this.serve(page);
    vm.runInContext(renderScripts({ platform: 'linux' }).messageSender, context);
    this.context = context;
  }

  // What the shell does with a long answer: a call of the world's long-reply function.
  callLongReply(token, reply) {
    this.context.passLongReply(token, reply);
  }

  dispatch(event) {
    for (const { type, listener } of [...this.listeners]) if (type === event.type) listener(event);
  }

  // Joins `page` (a FakePage), so that its events reach this world and replies reach it.
  serve(page) {
    this.page = page;
    page.onEvent = (event) => this.dispatch(event);
    return page;
  }
}

// A value of the page's realm as a plain value of this one, for deep comparisons.
export function plain(value) {
  return JSON.parse(JSON.stringify(value));
}

// Lets every pending promise job run.
export function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}
