const source = document.getElementById('source');
const answers = document.getElementById('answers');
const AsyncFunction = (async () => {}).constructor;

function show(text, failed = false) {
  const line = document.createElement('div');
  line.textContent = text;
  if (failed) line.className = 'failure';
  answers.prepend(line);
}

async function run() {
  try {
    const value = await new AsyncFunction(source.value)();
    show(JSON.stringify(value, null, 2) ?? 'undefined');
  } catch (error) {
    show(String(error), true);
  }
}

document.getElementById('run').addEventListener('click', run);
document.getElementById('shell-state').textContent = window.isShell
  ? `inside the shell, window "${window.__SHELL_INTERNALS__.metadata.currentWindow.label}"`
  : 'not inside the shell';
run();
