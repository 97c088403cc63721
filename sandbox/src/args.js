// Command line of server.js.
import { DATA_SETS } from './data/seed.js';

export const USAGE = `Usage: node sandbox/server.js --port N [options]

  --port N              port to listen on; 0 picks a free one (default 0)
  --host H              address to bind (default 127.0.0.1)
  --data SET            demo | empty | large (default demo)
  --ping-interval MS    Socket.IO ping interval (default 25000)
  --ping-timeout MS     Socket.IO ping timeout (default 20000)
  --link-after SECONDS  link the number this long after the first QR code is shown
  --linked              start with the number already linked
  --chatter             simulated customers write now and then
  --no-campaigns        the service has no campaigns: their list answers 404
  --qr-interval MS      how often a fresh QR code is pushed while not linked (default 20000)
  --help                this text
`;

function intArg(name, value, { min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  if (value === undefined || !/^\d+$/.test(value)) throw new Error(`${name} needs a whole number`);
  const n = Number(value);
  if (n < min || n > max) throw new Error(`${name} must be between ${min} and ${max}`);
  return n;
}

export function parseArgs(argv) {
  const out = { port: 0, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const raw = argv[i];
    const eq = raw.indexOf('=');
    const name = eq > 0 ? raw.slice(0, eq) : raw;
    const inline = eq > 0 ? raw.slice(eq + 1) : undefined;
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (name) {
      case '--port': out.port = intArg(name, value(), { max: 65535 }); break;
      case '--host': {
        const h = value();
        if (!h) throw new Error('--host needs an address');
        out.host = h;
        break;
      }
      case '--data': {
        const d = value();
        if (!DATA_SETS.includes(d)) throw new Error(`--data must be one of ${DATA_SETS.join(', ')}`);
        out.data = d;
        break;
      }
      case '--ping-interval': out.pingIntervalMs = intArg(name, value(), { min: 1 }); break;
      case '--ping-timeout': out.pingTimeoutMs = intArg(name, value(), { min: 1 }); break;
      case '--link-after': {
        const v = value();
        if (v === undefined || !/^\d+(\.\d+)?$/.test(v)) throw new Error('--link-after needs a number of seconds');
        out.linkAfterSeconds = Number(v);
        break;
      }
      case '--qr-interval': out.qrIntervalMs = intArg(name, value(), { min: 100 }); break;
      case '--linked': out.linked = true; break;
      case '--chatter': out.chatter = true; break;
      case '--no-campaigns': out.campaigns = false; break;
      case '--help': case '-h': out.help = true; break;
      default: throw new Error(`unknown option ${raw}`);
    }
  }
  return out;
}
