#!/usr/bin/env node
// Starts the sandbox service. On success it prints exactly one line to stdout:
//   NORVIK_SANDBOX url=http://HOST:PORT instanceId=ID token=TOKEN
import { createSandboxServer } from './src/app.js';
import { parseArgs, USAGE } from './src/args.js';

let options;
try {
  options = parseArgs(process.argv.slice(2));
} catch (err) {
  process.stderr.write(`${err.message}\n\n${USAGE}`);
  process.exit(2);
}
if (options.help) {
  process.stdout.write(USAGE);
  process.exit(0);
}

// A development peer keeps serving whatever one request or timer did wrong.
process.on('uncaughtException', (err) => console.error('[sandbox] uncaught exception:', err));
process.on('unhandledRejection', (err) => console.error('[sandbox] unhandled rejection:', err));

const { host, port, ...sandboxOptions } = options;
if (!['127.0.0.1', 'localhost', '::1'].includes(host)) {
  console.error(`[sandbox] warning: listening on ${host}; the control API and demo credentials are open to that network`);
}

const server = createSandboxServer(sandboxOptions);
try {
  const { url } = await server.listen(port, host);
  process.stdout.write(`NORVIK_SANDBOX url=${url} instanceId=${server.sb.instanceId} token=${server.sb.token}\n`);
} catch (err) {
  console.error(`[sandbox] cannot listen on ${host}:${port}: ${err.message}`);
  process.exit(1);
}

let stopping = false;
const stop = async () => {
  if (stopping) return;
  stopping = true;
  const force = setTimeout(() => process.exit(0), 2000);
  force.unref();
  await server.close().catch(() => {});
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
