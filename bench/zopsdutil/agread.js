// Times ag-psd's in-process readPsd of a file's composite (layer pixels
// skipped), the file already in memory. Prints the median in milliseconds.
// With --layers every layer's pixels are read too.
// usage: node agread.js FILE [RUNS] [--layers]
'use strict';
const fs = require('fs');
const path = require('path');
const { readPsd, initializeCanvas } = require(path.join(__dirname, '../../tests/js/node_modules/ag-psd'));

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const file = process.argv[2];
const runs = Number(process.argv[3] || 5);
const layers = process.argv.includes('--layers');
const buffer = fs.readFileSync(file);
const times = [];
for (let i = 0; i < runs; i++) {
  const start = process.hrtime.bigint();
  const psd = readPsd(buffer, { skipLayerImageData: !layers, useImageData: true, skipThumbnail: true });
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
  if (!psd.imageData) throw new Error('no composite');
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(3));
