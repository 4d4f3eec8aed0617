// One engine library's web view: a Chromium page target with its frames, the commands the
// library sends and the events it is told of (the line format is described in relay.mjs).

import { randomUUID } from 'node:crypto';

import {
  BINDING,
  OPEN_HANDLED,
  OPEN_NOT_HANDLED,
  OPEN_RETURNED,
  deliveryScript,
  engineScript,
} from './engine_script.mjs';
import { within } from './within.mjs';

const ANSWER_WAIT_MS = 10000;
// How long a page's window.open waits for the program before it is taken as handled: the call
// returns null and no window is made.
const NEW_WINDOW_WAIT_MS = 5000;
// How long a window Chromium made has to ask for its first document before the program is asked
// about it as a blank window.
const FIRST_DOCUMENT_WAIT_MS = 3000;

export const decode = (base64) => Buffer.from(base64, 'base64').toString('utf8');
export const encode = (text) => Buffer.from(text ?? '', 'utf8').toString('base64');
// Page strings may hold lone surrogates, which UTF-8 cannot carry.
const encodeUtf16 = (text) => Buffer.from(text, 'utf16le').toString('base64');

// COREWEBVIEW2_WEB_RESOURCE_CONTEXT by Chromium's resource type; a preflight counts as the fetch
// it precedes.
const RESOURCE_CONTEXTS = {
  Document: 1, Stylesheet: 2, Image: 3, Media: 4, Font: 5, Script: 6, XHR: 7, Fetch: 8,
  Preflight: 8, TextTrack: 9, EventSource: 10, WebSocket: 11, Manifest: 12, SignedExchange: 13,
  Ping: 14, CSPViolationReport: 15,
};
const OTHER_CONTEXT = 16;

// COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS: Chromium names a worker's requests by the
// worker's target, a document's (and its dedicated workers') by the frame.
const DOCUMENT_SOURCE = 1;
const WORKER_SOURCES = { shared_worker: 2, service_worker: 4 };

// An engine filter: `*` stands for any run of characters, nothing else is special.
function filterExpression(pattern) {
  const parts = pattern.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`^${parts.join('.*')}$`, 'i');
}

// Chromium's interception patterns know `?` and `\` as well.
function interceptionPattern(pattern) {
  return pattern.replace(/[?\\]/g, '\\$&');
}

function headerPairs(lines) {
  return lines
    .split('\r\n')
    .filter((line) => line.includes(':'))
    .map((line) => {
      const colon = line.indexOf(':');
      return { name: line.slice(0, colon).trim(), value: line.slice(colon + 1).trim() };
    });
}

export class PageSession {
  constructor(devtools, write) {
    this.devtools = devtools;
    this.write = write;
    this.filters = [];
    this.scripts = [];
    this.sessions = new Set();
    this.contexts = new Map();
    this.frameUrls = new Map();
    this.popups = new Map();
    this.popupAddresses = new Map();
    this.workers = new Map();
    this.questions = new Map();
    this.nextQuestion = 1;
    this.openPrefix = `${randomUUID()} `;
    this.openDecided = false;
    this.targetId = null;
    this.session = null;
    this.closed = false;
    this.order = Promise.resolve();
    this.stopListening = devtools.listen((method, params, sessionId) =>
      this.event(method, params, sessionId),
    );
  }

  emit(...fields) {
    if (!this.closed) this.write(fields.join('\t'));
  }

  send(method, params, sessionId) {
    return this.devtools.sendWithin(ANSWER_WAIT_MS, method, params, sessionId);
  }

  // ---- commands of the library ----

  command([op, id, ...fields]) {
    const answer = ANSWERS[op];
    if (answer) {
      answer.call(this, id, ...fields);
      return;
    }
    const run = COMMANDS[op];
    if (!run) {
      this.emit('reply', id, 0, encode(`unknown command ${op}`), '');
      return;
    }
    // Every command starts after the set-up commands before it have finished.
    const done = this.order.then(() => run.call(this, ...fields));
    if (ORDERED.has(op)) this.order = done.catch(() => {});
    done.then(
      ([first = '', second = ''] = []) => this.emit('reply', id, 1, encode(first), encode(second)),
      (error) => this.emit('reply', id, 0, encode(error.message), ''),
    );
  }

  async open(inPrivate) {
    const context =
      inPrivate === '1'
        ? (await this.send('Target.createBrowserContext', { disposeOnDetach: true }))
            .browserContextId
        : undefined;
    const { targetId } = await this.send('Target.createTarget', {
      url: 'about:blank',
      browserContextId: context,
    });
    this.targetId = targetId;
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    this.session = sessionId;
    await this.prepare(sessionId, false);
    // Headless, the page never has the system's focus; the window around it decides.
    await this.send('Emulation.setFocusEmulationEnabled', { enabled: true }, sessionId);
    await this.intercept();
    return [];
  }

  // The same set-up for the page and for each frame in a process of its own.
  async prepare(sessionId, waiting) {
    this.sessions.add(sessionId);
    await this.send('Page.enable', {}, sessionId);
    await this.send('Runtime.enable', {}, sessionId);
    await this.send('Runtime.addBinding', { name: BINDING }, sessionId);
    for (const source of [engineScript(this.openPrefix), ...this.scripts]) {
      await this.send('Page.addScriptToEvaluateOnNewDocument', { source }, sessionId);
    }
    await this.send(
      'Target.setAutoAttach',
      { autoAttach: true, waitForDebuggerOnStart: true, flatten: true },
      sessionId,
    );
    if (waiting) await this.send('Runtime.runIfWaitingForDebugger', {}, sessionId);
  }

  // Requests are paused browser-wide, so that frames in other processes are seen as well: every
  // document (navigation starting) and whatever the program's filters name.
  intercept() {
    const patterns = [
      { urlPattern: '*', resourceType: 'Document' },
      ...this.filters.map((filter) => ({ urlPattern: interceptionPattern(filter.pattern) })),
    ];
    return this.send('Fetch.enable', { patterns });
  }

  async addScript(source) {
    const text = decode(source);
    this.scripts.push(text);
    let identifier = '';
    for (const sessionId of this.sessions) {
      const added = await this.send('Page.addScriptToEvaluateOnNewDocument', { source: text }, sessionId);
      if (sessionId === this.session) identifier = added.identifier;
    }
    return [identifier];
  }

  async addFilter(pattern, context, kinds) {
    const text = decode(pattern);
    this.filters.push({
      pattern: text,
      expression: filterExpression(text),
      context: Number(context),
      kinds: Number(kinds),
    });
    await this.intercept();
    return [];
  }

  async navigate(address) {
    const { errorText } = await this.send('Page.navigate', { url: decode(address) }, this.session);
    if (errorText) throw new Error(errorText);
    return [];
  }

  // The engine's answer to a script: its value as JSON text, "null" for none.
  async execute(script) {
    const { result, exceptionDetails } = await this.send(
      'Runtime.evaluate',
      { expression: decode(script), returnByValue: true },
      this.session,
    );
    if (exceptionDetails) {
      const message = exceptionDetails.exception?.description ?? exceptionDetails.text;
      return ['null', message];
    }
    const json = result.type === 'undefined' ? undefined : JSON.stringify(result.value);
    return [json ?? 'null', ''];
  }

  async postJson(json) {
    const text = decode(json);
    JSON.parse(text);
    await this.send('Runtime.evaluate', { expression: deliveryScript(text) }, this.session);
    return [];
  }

  async postString(utf16) {
    const text = Buffer.from(utf16, 'base64').toString('utf16le');
    await this.send('Runtime.evaluate', { expression: deliveryScript(JSON.stringify(text)) }, this.session);
    return [];
  }

  async resize(width, height) {
    await this.send(
      'Emulation.setDeviceMetricsOverride',
      { width: Number(width), height: Number(height), deviceScaleFactor: 0, mobile: false },
      this.session,
    );
    return [];
  }

  async colorScheme(scheme) {
    const features = scheme ? [{ name: 'prefers-color-scheme', value: scheme }] : [];
    await this.send('Emulation.setEmulatedMedia', { features }, this.session);
    return [];
  }

  async background(red, green, blue, alpha) {
    const color = { r: Number(red), g: Number(green), b: Number(blue), a: Number(alpha) / 255 };
    await this.send('Emulation.setDefaultBackgroundColorOverride', { color }, this.session);
    return [];
  }

  async userAgent(agent) {
    await this.send('Emulation.setUserAgentOverride', { userAgent: decode(agent) }, this.session);
    return [];
  }

  async reload() {
    await this.send('Page.reload', {}, this.session);
    return [];
  }

  async closeTarget() {
    this.closing = true;
    if (this.targetId) await this.send('Target.closeTarget', { targetId: this.targetId });
    return [];
  }

  // The library asks and the relay waits: its answer comes as a command of its own.
  ask(event, ...fields) {
    const id = String(this.nextQuestion++);
    return new Promise((resolve) => {
      this.questions.set(id, resolve);
      this.emit(event, id, ...fields);
    });
  }

  answer(id, value) {
    const resolve = this.questions.get(id);
    this.questions.delete(id);
    if (resolve) resolve(value === '1');
  }

  // ---- Chromium's events ----

  event(method, params, sessionId) {
    if (this.closed) return;
    const handler = EVENTS[method];
    if (handler) handler.call(this, params, sessionId);
  }

  async requestPaused({ requestId, request, frameId, resourceType, redirectedRequestId }) {
    if (this.popups.has(frameId)) {
      if (resourceType === 'Document') this.popupAddresses.get(frameId)?.(request.url);
      return this.releaseOrDrop(requestId, await this.popups.get(frameId));
    }
    if (this.targetId === null) return this.proceed(requestId);
    if (resourceType === 'Document' && frameId === this.targetId) {
      const cancel = await this.ask('navigationStarting', encode(request.url), redirectedRequestId ? 1 : 0);
      if (cancel) {
        await this.drop(requestId);
        this.emit('completed', 0, encode(request.url));
        return;
      }
    }
    const context = RESOURCE_CONTEXTS[resourceType] ?? OTHER_CONTEXT;
    const source = this.workers.get(frameId) ?? DOCUMENT_SOURCE;
    const filtered = this.filters.some(
      (filter) =>
        filter.expression.test(request.url) &&
        (filter.context === 0 || filter.context === context) &&
        (filter.kinds & source) !== 0,
    );
    if (!filtered) return this.proceed(requestId);
    const headers = Object.entries(request.headers).map(([name, value]) => `${name}: ${value}`);
    const body = request.hasPostData
      ? Buffer.concat((request.postDataEntries ?? []).map((entry) => Buffer.from(entry.bytes ?? '', 'base64'))).toString('base64')
      : '-';
    this.emit('request', requestId, encode(request.method), encode(request.url), encode(headers.join('\r\n')), body, context);
  }

  // A handled window's requests never leave: the real engine makes no window for it at all.
  releaseOrDrop(requestId, handled) {
    return handled ? this.drop(requestId) : this.proceed(requestId);
  }

  drop(requestId) {
    return this.devtools.send('Fetch.failRequest', { requestId, errorReason: 'Aborted' }).catch(() => {});
  }

  proceed(requestId) {
    return this.devtools.send('Fetch.continueRequest', { requestId }).catch(() => {});
  }

  respond(requestId, status, reason, headers, body) {
    this.devtools
      .send('Fetch.fulfillRequest', {
        requestId,
        responseCode: Number(status),
        responsePhrase: decode(reason) || undefined,
        responseHeaders: headerPairs(decode(headers)),
        body,
      })
      .catch((error) => process.stderr.write(`relay: response not taken: ${error.message}\n`));
  }

  attached({ sessionId, targetInfo }) {
    const ready =
      targetInfo.type === 'iframe'
        ? this.prepare(sessionId, true)
        : this.send('Runtime.runIfWaitingForDebugger', {}, sessionId);
    ready.catch(() => {});
  }

  // Messages of the top document only: a frame's messages are its frame's in the engine.
  bindingCalled({ name, payload, executionContextId }, sessionId) {
    if (name !== BINDING) return;
    const frameId = this.contexts.get(`${sessionId}|${executionContextId}`);
    if (frameId !== undefined && payload === OPEN_RETURNED) {
      this.openDecided = false;
      return;
    }
    if (frameId === undefined || frameId !== this.targetId) return;
    if (payload === 'f') {
      this.fullscreenChanged();
      return;
    }
    if (payload === 'c') {
      this.emit('closeRequested');
      return;
    }
    if (!payload.startsWith('m')) return;
    const json = payload.slice(1);
    let message;
    try {
      message = JSON.parse(json);
    } catch {
      return;
    }
    const text = typeof message === 'string' ? encodeUtf16(message) : '-';
    this.emit('message', encode(this.frameUrls.get(frameId)), encode(json), text);
  }

  consoleLine(sessionId, executionContextId, text) {
    const frameId = this.contexts.get(`${sessionId}|${executionContextId}`);
    this.emit('console', encode(this.frameUrls.get(frameId)), encode(text.replace(/[\r\n]+/g, ' ')));
  }

  async fullscreenChanged() {
    const { result } = await this.send(
      'Runtime.evaluate',
      { expression: 'document.fullscreenElement !== null', returnByValue: true },
      this.session,
    );
    this.emit('fullscreen', result.value ? 1 : 0);
  }

  // The page's window.open waits in the engine script's prompt until the program has decided: a
  // handled request makes no window, one left to Chromium is not asked about again when its
  // target comes.
  async windowOpening({ type, message }, sessionId) {
    if (type !== 'prompt' || !message.startsWith(this.openPrefix)) return;
    const address = message.slice(this.openPrefix.length);
    const handled = await within(NEW_WINDOW_WAIT_MS, this.ask('newWindow', encode(address)), true);
    this.openDecided = !handled;
    const promptText = handled ? OPEN_HANDLED : OPEN_NOT_HANDLED;
    await this.send('Page.handleJavaScriptDialog', { accept: true, promptText }, sessionId);
  }

  // Windows made another way (a link to a new window, a window.open the engine script did not
  // replace): Chromium has made the window by the time it tells of it, and holding its target
  // before it starts leaves the opener's window.open waiting for good once the target is closed.
  // Its documents are held instead (see requestPaused) until the program has decided.
  async targetCreated({ targetInfo }) {
    const workerSource = WORKER_SOURCES[targetInfo.type];
    if (workerSource) this.workers.set(targetInfo.targetId, workerSource);
    if (targetInfo.type !== 'page' || targetInfo.openerId !== this.targetId) return;
    if (this.openDecided) {
      this.openDecided = false;
      this.popups.set(targetInfo.targetId, Promise.resolve(false));
      return;
    }
    const decision = this.popupAddress(targetInfo).then((address) =>
      this.ask('newWindow', encode(address)),
    );
    this.popups.set(targetInfo.targetId, decision);
    const handled = await decision;
    if (handled) await this.send('Target.closeTarget', { targetId: targetInfo.targetId }).catch(() => {});
  }

  // Chromium names no address when it makes the window: the program is told the address of the
  // window's first document, or a blank window's when none comes.
  async popupAddress({ targetId, url }) {
    const firstDocument = new Promise((resolve) => this.popupAddresses.set(targetId, resolve));
    const address = await within(FIRST_DOCUMENT_WAIT_MS, firstDocument, url || 'about:blank');
    this.popupAddresses.delete(targetId);
    return address;
  }

  close() {
    if (this.closed) return;
    this.closed = true;
    this.stopListening();
    for (const resolve of this.questions.values()) resolve(false);
    if (this.targetId && !this.closing) this.devtools.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
  }
}

const ORDERED = new Set(['open', 'script', 'filter']);

const COMMANDS = {
  open: PageSession.prototype.open,
  script: PageSession.prototype.addScript,
  filter: PageSession.prototype.addFilter,
  navigate: PageSession.prototype.navigate,
  execute: PageSession.prototype.execute,
  postJson: PageSession.prototype.postJson,
  postString: PageSession.prototype.postString,
  resize: PageSession.prototype.resize,
  colorScheme: PageSession.prototype.colorScheme,
  background: PageSession.prototype.background,
  userAgent: PageSession.prototype.userAgent,
  reload: PageSession.prototype.reload,
  close: PageSession.prototype.closeTarget,
};

// Answers to what the relay asked or reported: not replied to.
const ANSWERS = {
  decide(id, cancel) {
    this.answer(id, cancel);
  },
  handled(id, handled) {
    this.answer(id, handled);
  },
  respond: PageSession.prototype.respond,
  continue(requestId) {
    this.proceed(requestId);
  },
};

const EVENTS = {
  'Fetch.requestPaused'(params, sessionId) {
    if (!sessionId) this.requestPaused(params);
  },
  'Target.attachedToTarget'(params, sessionId) {
    if (this.sessions.has(sessionId)) this.attached(params);
  },
  'Runtime.executionContextCreated'({ context }, sessionId) {
    if (this.sessions.has(sessionId) && context.auxData?.isDefault) {
      this.contexts.set(`${sessionId}|${context.id}`, context.auxData.frameId);
    }
  },
  'Runtime.executionContextDestroyed'({ executionContextId }, sessionId) {
    this.contexts.delete(`${sessionId}|${executionContextId}`);
  },
  'Runtime.executionContextsCleared'(params, sessionId) {
    for (const key of this.contexts.keys()) {
      if (key.startsWith(`${sessionId}|`)) this.contexts.delete(key);
    }
  },
  'Page.frameNavigated'({ frame }, sessionId) {
    if (!this.sessions.has(sessionId)) return;
    this.frameUrls.set(frame.id, frame.url);
    if (frame.id === this.targetId) this.emit('loading', encode(frame.url));
  },
  'Page.navigatedWithinDocument'({ frameId, url }, sessionId) {
    if (!this.sessions.has(sessionId)) return;
    this.frameUrls.set(frameId, url);
    if (frameId === this.targetId) this.emit('source', encode(url));
  },
  'Page.loadEventFired'(params, sessionId) {
    if (sessionId === this.session) this.emit('completed', 1, encode(this.frameUrls.get(this.targetId)));
  },
  // Warnings and errors of the page's console, by the address of the frame that wrote them.
  'Runtime.consoleAPICalled'({ type, args, executionContextId }, sessionId) {
    if (!this.sessions.has(sessionId) || (type !== 'warning' && type !== 'error')) return;
    const text = args.map((arg) => String(arg.value ?? arg.description ?? '')).join(' ');
    this.consoleLine(sessionId, executionContextId, `${type}: ${text}`);
  },
  'Runtime.exceptionThrown'({ exceptionDetails }, sessionId) {
    if (!this.sessions.has(sessionId)) return;
    const text = exceptionDetails.exception?.description ?? exceptionDetails.text;
    this.consoleLine(sessionId, exceptionDetails.executionContextId, `uncaught: ${text}`);
  },
  'Runtime.bindingCalled'(params, sessionId) {
    if (this.sessions.has(sessionId)) this.bindingCalled(params, sessionId);
  },
  'Page.javascriptDialogOpening'(params, sessionId) {
    if (this.sessions.has(sessionId)) this.windowOpening(params, sessionId).catch(() => {});
  },
  'Target.targetCreated'(params) {
    this.targetCreated(params).catch(() => {});
  },
  'Target.targetInfoChanged'({ targetInfo }) {
    if (targetInfo.targetId === this.targetId && targetInfo.title !== this.title) {
      this.title = targetInfo.title;
      this.emit('title', encode(targetInfo.title));
    }
  },
  'Target.targetCrashed'({ targetId, status, errorCode }) {
    if (targetId === this.targetId) this.emit('processFailed', encode(status), errorCode);
  },
  // The page went by its own window.close(): the engine's close request.
  'Target.targetDestroyed'({ targetId }) {
    this.workers.delete(targetId);
    if (targetId === this.targetId && !this.closing) this.emit('closeRequested');
  },
};
