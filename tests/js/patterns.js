// Patterns through ag-psd, an independent reader and writer.
//   node patterns.js write OUT.psd   writes two patterns (one with transparency),
//                                    a layer whose pattern overlay uses one and a
//                                    pattern fill of the other
//   node patterns.js read FILE       prints the document's patterns as ag-psd
//                                    reads them: name, id, size, RGBA as base64
'use strict';
const fs = require('fs');
const { writePsd, readPsd, initializeCanvas } = require('ag-psd');

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

function pattern(name, id, w, h, alpha) {
  const data = new Uint8Array(w * h * 4);
  for (let i = 0; i < w * h; i++) {
    data[i * 4] = (i * 37) % 256; data[i * 4 + 1] = (i * 91) % 256; data[i * 4 + 2] = (i * 13 + 7) % 256;
    data[i * 4 + 3] = alpha ? (i * 53) % 256 : 255;
  }
  return { name, id, x: 0, y: 0, bounds: { x: 0, y: 0, w, h }, data };
}

const [mode, file] = process.argv.slice(2);
if (mode === 'write') {
  const psd = { width: 10, height: 10, imageData: { width: 10, height: 10, data: new Uint8ClampedArray(400).fill(255) },
    patterns: [pattern('Dots', 'pattern-id-a', 3, 2, true), pattern('Bricks (red)', 'pattern-id-b', 5, 4, false)],
    children: [{ name: 'textured', top: 0, left: 0,
      imageData: { width: 4, height: 4, data: new Uint8ClampedArray(64).fill(200) },
      effects: { patternOverlay: { enabled: true, blendMode: 'normal', opacity: 1, scale: 1,
        pattern: { name: 'Bricks (red)', id: 'pattern-id-b' } } } },
      { name: 'filled', vectorFill: { type: 'pattern', name: 'Dots', id: 'pattern-id-a', scale: 1.2, angle: 30 } }] };
  fs.writeFileSync(file, Buffer.from(writePsd(psd)));
} else if (mode === 'read') {
  const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true });
  process.stdout.write(JSON.stringify((psd.patterns || []).map(p => ({ name: p.name, id: p.id,
    width: p.bounds.w, height: p.bounds.h, rgba: Buffer.from(p.data).toString('base64') }))));
} else {
  console.error('usage: node patterns.js write OUT.psd | read FILE');
  process.exit(64);
}
