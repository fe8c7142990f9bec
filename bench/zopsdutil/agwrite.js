// Times ag-psd's writePsd of a document it has read (layers and composite),
// in process. Prints the median in milliseconds.
// usage: node agwrite.js FILE [RUNS]
'use strict';
const fs = require('fs');
const path = require('path');
const { readPsd, writePsd, initializeCanvas } = require(path.join(__dirname, '../../tests/js/node_modules/ag-psd'));

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const file = process.argv[2];
const runs = Number(process.argv[3] || 5);
const psd = readPsd(fs.readFileSync(file), { useImageData: true, skipThumbnail: true });
const times = [];
for (let i = 0; i < runs; i++) {
  const start = process.hrtime.bigint();
  const buffer = writePsd(psd, { generateThumbnail: false });
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
  if (!buffer.byteLength) throw new Error('nothing written');
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(3));
