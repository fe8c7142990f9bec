// Writes the benchmark document with ag-psd: 100 RGB layers of 940 x 690 with
// noise and alpha, and a noise composite (about 215 MB). With --styled, of
// every ten layers one is a text layer and one carries effects.
// usage: node gen_layers.js OUT.psd [--styled]
'use strict';
const fs = require('fs');
const path = require('path');
const { writePsd, initializeCanvas } = require(path.join(__dirname, '../../tests/js/node_modules/ag-psd'));

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const out = process.argv[2];
const styled = process.argv.includes('--styled');
if (!out) {
  console.error('usage: node gen_layers.js OUT.psd [--styled]');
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
const px = value => ({ units: 'Pixels', value });
for (let i = 0; i < 100; i++) {
  const layer = { name: `layer ${i + 1}`, top: 0, left: 0, imageData: noise(true) };
  if (styled && i % 10 === 0)
    layer.text = { text: `Layer ${i + 1}\nsecond paragraph`, transform: [1, 0, 0, 1, 20, 60],
      style: { font: { name: 'ArialMT' }, fontSize: 36, fillColor: { r: 20, g: 40, b: 60 } },
      styleRuns: [{ length: 9, style: { fontSize: 48, fauxBold: true } }, { length: 17, style: { fontSize: 24 } }] };
  if (styled && i % 10 === 1)
    layer.effects = {
      dropShadow: [{ enabled: true, color: { r: 0, g: 0, b: 0 }, blendMode: 'multiply', opacity: 0.6, angle: 45,
        distance: px(5), size: px(7), useGlobalLight: false }],
      stroke: [{ enabled: true, position: 'outside', fillType: 'color', blendMode: 'normal', opacity: 1, size: px(3),
        color: { r: 200, g: 10, b: 10 } }],
      outerGlow: { enabled: true, color: { r: 255, g: 255, b: 190 }, blendMode: 'screen', opacity: 0.75, size: px(9) } };
  children.push(layer);
}
const buffer = writePsd({ width, height, imageData: noise(false), children }, { invalidateTextLayers: styled });
fs.writeFileSync(out, Buffer.from(buffer));
console.log(`${out}: ${(buffer.byteLength / 1e6).toFixed(1)} MB`);
