import zlib from 'node:zlib';
import { hashString, seededRandom } from './util.js';

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

/** Encodes 8-bit RGBA pixels (row-major) as a PNG file. */
export function encodePng(width, height, rgba) {
  const stride = width * 4;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (stride + 1)] = 0; // no filter
    rgba.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  ihdr[10] = 0;
  ihdr[11] = 0;
  ihdr[12] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const PALETTE = [
  [0xd2, 0xa2, 0x3c], [0x1f, 0x7a, 0x52], [0x4a, 0x6e, 0x8a],
  [0xb0, 0x7a, 0x1e], [0xc2, 0x41, 0x5e], [0x7a, 0x5c, 0xb8],
];

function hsl(h, s, l) {
  const a = s * Math.min(l, 1 - l);
  const f = (n) => {
    const k = (n + h / 30) % 12;
    return Math.round(255 * (l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [f(0), f(8), f(4)];
}

const cache = new Map();

/**
 * A profile picture for a seed: a round, symmetric five-by-five pattern on a tinted disc.
 * Deterministic, so the same number always gets the same picture.
 */
export function avatarPng(seed, size = 96) {
  const key = `${seed}|${size}`;
  if (cache.has(key)) return cache.get(key);
  const h = hashString(seed);
  const fg = PALETTE[h % PALETTE.length];
  const bg = hsl((h >>> 8) % 360, 0.35, 0.9);
  const rand = seededRandom(h ^ 0x9e3779b9);
  let cells;
  do {
    cells = Array.from({ length: 15 }, () => (rand() < 0.5 ? 1 : 0));
  } while (cells.reduce((a, b) => a + b, 0) < 6);
  const on = (cx, cy) => {
    const col = cx < 3 ? cx : 4 - cx;
    return cells[cy * 3 + col] === 1;
  };
  const px = Buffer.alloc(size * size * 4);
  const r = size / 2;
  const margin = size * 0.2;
  const cell = (size - 2 * margin) / 5;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const i = (y * size + x) * 4;
      const dx = x + 0.5 - r;
      const dy = y + 0.5 - r;
      const inside = dx * dx + dy * dy <= r * r;
      if (!inside) continue; // transparent corners
      let color = bg;
      const gx = Math.floor((x - margin) / cell);
      const gy = Math.floor((y - margin) / cell);
      if (gx >= 0 && gx < 5 && gy >= 0 && gy < 5 && on(gx, gy)) color = fg;
      px[i] = color[0];
      px[i + 1] = color[1];
      px[i + 2] = color[2];
      px[i + 3] = 255;
    }
  }
  const png = encodePng(size, size, px);
  if (cache.size > 2000) cache.clear();
  cache.set(key, png);
  return png;
}
