// Layer fixtures and an independent reading of layered files, both with ag-psd.
//   node layers.js make OUTDIR        writes layered PSD and PSB fixtures
//   node layers.js read FILE OUTDIR   writes OUTDIR/tree.json (the layer tree in
//                                      the normal form zopsd-tool dump prints)
//                                      and one .rgba file per layer and mask
'use strict';
const fs = require('fs');
const path = require('path');
const { writePsd, readPsd, initializeCanvas } = require('ag-psd');
const { fromBlendMode, toBlendMode } = require('ag-psd/dist/helpers');

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s >>> 24;
  };
}

function pixels(width, height, seed, alpha) {
  const data = new Uint8ClampedArray(width * height * 4);
  const r = rng(seed);
  for (let i = 0; i < width * height; i++) {
    data[i * 4] = r(); data[i * 4 + 1] = r(); data[i * 4 + 2] = r();
    data[i * 4 + 3] = alpha ? r() : 255;
  }
  return { width, height, data };
}

function maskPixels(width, height, seed) {
  const data = new Uint8ClampedArray(width * height * 4);
  const r = rng(seed);
  for (let i = 0; i < width * height; i++) {
    const v = r();
    data[i * 4] = v; data[i * 4 + 1] = v; data[i * 4 + 2] = v; data[i * 4 + 3] = 255;
  }
  return { width, height, data };
}

function layer(name, left, top, w, h, seed, extra) {
  return Object.assign({ name, left, top, right: left + w, bottom: top + h, imageData: pixels(w, h, seed, true) }, extra || {});
}

function layeredDocument() {
  const blendLayers = Object.keys(toBlendMode).filter(k => k !== 'pass').map((key, i) =>
    layer('blend ' + key.trim(), i % 8, i % 5, 6, 5, 100 + i, { blendMode: toBlendMode[key] }));
  return {
    width: 48, height: 40,
    imageData: pixels(48, 40, 9, true),
    children: [
      layer('background-ish', 0, 0, 48, 40, 1),
      { name: 'blend modes', opened: false, children: blendLayers },
      layer('clipped', 3, 3, 10, 8, 2, { clipping: true }),
      layer('hidden', 20, 4, 7, 9, 3, { hidden: true }),
      layer('locked', 1, 20, 9, 9, 4, { protected: { transparency: true, composite: true, position: true } }),
      layer('half', 5, 25, 12, 6, 5, { opacity: 128 / 255 }),
      {
        name: 'G1', opened: true, blendMode: 'multiply', opacity: 200 / 255,
        mask: { top: 2, left: 3, bottom: 12, right: 15, defaultColor: 255, imageData: maskPixels(12, 10, 40) },
        children: [
          {
            name: 'G2', opened: true, children: [
              layer('c', 2, 2, 8, 6, 6),
              layer('b', 10, 10, 9, 7, 7, {
                mask: { top: 8, left: 12, bottom: 20, right: 26, defaultColor: 0, disabled: true, imageData: maskPixels(14, 12, 41) },
              }),
              { name: 'G3', opened: false, children: [layer('deep', 30, 30, 5, 5, 8)] },
            ],
          },
          layer('a', 15, 1, 11, 13, 9, {
            mask: { top: 0, left: 14, bottom: 9, right: 30, defaultColor: 0, userMaskDensity: 0.5, userMaskFeather: 2.5,
              imageData: maskPixels(16, 9, 42) },
          }),
        ],
      },
      layer('d', 30, 20, 14, 15, 10, { name: 'd \u00e9\u4e2d' }),
    ],
  };
}

// The normal form: from the top of the stack down; groups hold children.
function normalise(children, outDir, counter) {
  const out = [];
  for (let i = (children || []).length - 1; i >= 0; i--) {
    const l = children[i];
    const n = {
      name: l.name || '',
      opacity: Math.round((l.opacity === undefined ? 1 : l.opacity) * 255),
      hidden: !!l.hidden,
      blendMode: fromBlendMode[l.blendMode || (l.children ? 'pass through' : 'normal')],
      clipping: !!l.clipping,
      locked: !!(l.protected && l.protected.transparency && l.protected.composite && l.protected.position),
    };
    if (l.children) {
      n.opened = !!l.opened;
    } else {
      n.top = l.top || 0; n.left = l.left || 0; n.bottom = l.bottom || 0; n.right = l.right || 0;
    }
    const m = l.mask;
    if (m && m.right > m.left && m.bottom > m.top) {
      n.mask = { top: m.top, left: m.left, bottom: m.bottom, right: m.right, defaultColor: m.defaultColor || 0, disabled: !!m.disabled };
    }
    if (outDir) {
      const index = counter.next++;
      if (l.imageData && !l.children) {
        fs.writeFileSync(path.join(outDir, 'L' + index + '.rgba'), Buffer.from(l.imageData.data));
        n.pixels = 'L' + index + '.rgba';
      }
      if (m && m.imageData) {
        const g = Buffer.alloc(m.imageData.width * m.imageData.height);
        for (let p = 0; p < g.length; p++) g[p] = m.imageData.data[p * 4];
        fs.writeFileSync(path.join(outDir, 'M' + index + '.grey'), g);
        n.maskPixels = 'M' + index + '.grey';
      }
    }
    if (l.children) n.children = normalise(l.children, outDir, counter);
    out.push(n);
  }
  return out;
}

const [command, a, b] = process.argv.slice(2);
if (command === 'make' && a) {
  fs.mkdirSync(a, { recursive: true });
  const doc = layeredDocument();
  fs.writeFileSync(path.join(a, 'ag_layers.psd'), Buffer.from(writePsd(doc, { noBackground: true })));
  fs.writeFileSync(path.join(a, 'ag_layers.psb'), Buffer.from(writePsd(layeredDocument(), { psb: true, noBackground: true })));
} else if (command === 'read' && a && b) {
  fs.mkdirSync(b, { recursive: true });
  const psd = readPsd(fs.readFileSync(a), { useImageData: true, skipThumbnail: true });
  const tree = normalise(psd.children, b, { next: 0 });
  fs.writeFileSync(path.join(b, 'tree.json'), JSON.stringify({ width: psd.width, height: psd.height, colorMode: psd.colorMode, layers: tree }, null, 1));
} else {
  console.error('usage: node layers.js make OUTDIR | read FILE OUTDIR');
  process.exit(64);
}
