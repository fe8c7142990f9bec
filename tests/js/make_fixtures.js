// Writes PSD and PSB fixtures with ag-psd, an independent reader and writer, and
// beside each file what ag-psd reads back from it: <name>.json (size, mode,
// resolution, guides) and <name>.rgba (the composite as straight RGBA bytes).
// usage: node make_fixtures.js OUTDIR
'use strict';
const fs = require('fs');
const path = require('path');
const { writePsd, readPsd, initializeCanvas } = require('ag-psd');

// Pixels stay in plain arrays: no canvas package is needed.
initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const out = process.argv[2];
if (!out) {
  console.error('usage: node make_fixtures.js OUTDIR');
  process.exit(64);
}
fs.mkdirSync(out, { recursive: true });

// Deterministic noise: the same bytes on every run.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s >>> 24;
  };
}

function pixels(width, height, seed, paint) {
  const data = new Uint8ClampedArray(width * height * 4);
  const r = rng(seed);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const [cr, cg, cb, ca] = paint(x, y, r);
      data[i] = cr; data[i + 1] = cg; data[i + 2] = cb; data[i + 3] = ca;
    }
  return { width, height, data };
}

function document(width, height, withAlpha) {
  const bottom = pixels(width, height, 1, (x, y) => [x * 4 % 256, y * 5 % 256, 128, withAlpha ? (x < 8 ? 0 : 255) : 255]);
  const middle = pixels(40, 30, 2, (x, y, r) => [r(), r(), r(), 64 + (x * 6) % 192]);
  const top = pixels(20, 10, 3, () => [255, 32, 16, 200]);
  // The composite: ag-psd stores what it is given; no layer blending happens here.
  const composite = pixels(width, height, 4, (x, y, r) => {
    const a = withAlpha ? (x < 8 ? (y * 11) % 256 : 255) : 255;
    return [(x * 3 + y) % 256, r(), (x * y) % 256, a];
  });
  return {
    width, height,
    imageData: composite,
    imageResources: {
      resolutionInfo: {
        horizontalResolution: 300, horizontalResolutionUnit: 'PPI', widthUnit: 'Inches',
        verticalResolution: 300, verticalResolutionUnit: 'PPI', heightUnit: 'Inches',
      },
      gridAndGuidesInformation: {
        grid: { horizontal: 18, vertical: 18 },
        guides: [
          { location: 10.5, direction: 'vertical' },
          { location: 20, direction: 'horizontal' },
          { location: 33.25, direction: 'horizontal' },
        ],
      },
    },
    children: [
      { name: 'bottom', top: 0, left: 0, imageData: bottom },
      { name: 'middle', top: 5, left: 7, opacity: 0.5, imageData: middle },
      { name: 'top', top: 30, left: 30, hidden: true, imageData: top },
    ],
  };
}

const cases = [
  { name: 'ag_rgb', width: 64, height: 48, alpha: false, psb: false },
  { name: 'ag_rgba', width: 64, height: 48, alpha: true, psb: false },
  { name: 'ag_rgba_psb', width: 61, height: 37, alpha: true, psb: true },
];

for (const c of cases) {
  const file = path.join(out, c.name + (c.psb ? '.psb' : '.psd'));
  const buffer = writePsd(document(c.width, c.height, c.alpha), { psb: c.psb, noBackground: c.alpha });
  fs.writeFileSync(file, Buffer.from(buffer));
  const back = readPsd(fs.readFileSync(file), { useImageData: true, skipLayerImageData: true, skipThumbnail: true });
  const res = back.imageResources && back.imageResources.resolutionInfo;
  const guides = (back.imageResources && back.imageResources.gridAndGuidesInformation
    && back.imageResources.gridAndGuidesInformation.guides) || [];
  fs.writeFileSync(file.replace(/\.ps[db]$/, '.json'), JSON.stringify({
    width: back.width,
    height: back.height,
    colorMode: back.colorMode,
    bitsPerChannel: back.bitsPerChannel,
    resolution: res ? [res.horizontalResolution, res.verticalResolution] : null,
    guides: guides.map(g => ({ direction: g.direction, location: g.location })),
  }));
  fs.writeFileSync(file.replace(/\.ps[db]$/, '.rgba'), Buffer.from(back.imageData.data.buffer,
    back.imageData.data.byteOffset, back.imageData.data.byteLength));
}
