// Runs the document-creation scripts the stand-in engine kept, in their order, in a fake window
// of the main frame or of a child frame (`top` another window), and prints which of the bridge's
// globals the frame ended up with. Usage: node frame_scripts.mjs <folder> main|child
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const [folder, frame] = process.argv.slice(2);
const context = {
  console: { warn() {}, error() {}, log() {} },
  setTimeout() {},
  crypto: { getRandomValues: (array) => array },
  document: { addEventListener() {} },
  chrome: { webview: { postMessage() {} } },
  addEventListener() {},
  dispatchEvent() {
    return true;
  },
};
context.window = context;
context.top = frame === 'main' ? context : {};
vm.createContext(context);
for (const name of readdirSync(folder).filter((file) => file.endsWith('.js')).sort()) {
  try {
    vm.runInContext(readFileSync(path.join(folder, name), 'utf8'), context);
  } catch (error) {
    // A script this fake window cannot carry: the globals show what ran before it.
    process.stderr.write(`${name}: ${error}\n`);
  }
}
const globals = ['isShell', '__SHELL_INTERNALS__', 'ipc'].filter((name) => name in context);
process.stdout.write(JSON.stringify(globals));
