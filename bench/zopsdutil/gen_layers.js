// Writes the benchmark document with ag-psd: 100 RGB layers of 940 x 690 with
// noise and alpha, and a noise composite (about 215 MB).
// usage: node gen_layers.js OUT.psd
'use strict';
const fs = require('fs');
const path = require('path');
const { writePsd, initializeCanvas } = require(path.join(__dirname, '../../tests/js/node_modules/ag-psd'));

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const out = process.argv[2];
if (!out) {
  console.error('usage: node gen_layers.js OUT.psd');
  process.exit(64);
}
const width = 940, height = 690;
let seed = 12345;
function noise(withAlpha) {
  const data = new Uint8ClampedArray(width * height * 4);
  const words = new Uint32Array(data.buffer);
  for (let i = 0; i < words.length; i++) {
    seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
    words[i] = withAlpha ? seed : (seed | 0xff000000) >>> 0;
  }
  return { width, height, data };
}
const children = [];
for (let i = 0; i < 100; i++)
  children.push({ name: `layer ${i + 1}`, top: 0, left: 0, imageData: noise(true) });
const buffer = writePsd({ width, height, imageData: noise(false), children });
fs.writeFileSync(out, Buffer.from(buffer));
console.log(`${out}: ${(buffer.byteLength / 1e6).toFixed(1)} MB`);
