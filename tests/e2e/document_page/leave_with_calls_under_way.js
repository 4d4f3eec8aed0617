// Leaves for the next document of its origin, which the same page process shows, and until it is
// gone keeps sending records that the shell cannot read, each of which the shell answers with an
// error line into this document. Each batch is counted to the test with a beacon, which the
// navigation does not cancel as it cancels fetches.
const batchSize = 20;
const unreadable = recordWithoutKey('plugin:app|version', '1e999');

function sendBatches(batch) {
  for (let sent = 0; sent < batchSize; sent += 1) sendAwaited(unreadable);
  navigator.sendBeacon(window.reportAddress, JSON.stringify({ page: 'batch', batch }));
  setTimeout(() => sendBatches(batch + 1), 0);
}

location.assign('/next.html');
sendBatches(1);
