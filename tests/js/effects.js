// Layer effects through ag-psd, an independent reader and writer.
//   node effects.js write OUT.psd   writes one layer per effect kind (ten)
//   node effects.js read FILE       prints each layer's effects as ag-psd reads
//                                   them, in the units of our records, as JSON
//   node effects.js light FILE      prints the document's global light
'use strict';
const fs = require('fs');
const { writePsd, readPsd, initializeCanvas } = require('ag-psd');
const d = require('ag-psd/dist/descriptor');

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const px = value => ({ units: 'Pixels', value });
const gradient = { name: 'Custom', type: 'solid', smoothness: 1,
  colorStops: [{ color: { r: 255, g: 0, b: 0 }, location: 0, midpoint: 0.5 },
               { color: { r: 0, g: 0, b: 255 }, location: 1, midpoint: 0.5 }],
  opacityStops: [{ opacity: 1, location: 0, midpoint: 0.5 }, { opacity: 0.5, location: 1, midpoint: 0.5 }] };
const shadow = { enabled: true, color: { r: 10, g: 20, b: 30 }, blendMode: 'multiply', opacity: 0.6,
  useGlobalLight: false, angle: 45, distance: px(7), size: px(9), noise: 0.1 };
const effects = {
  'drop shadow': { dropShadow: [Object.assign({}, shadow, { choke: px(3) })] },
  'inner shadow': { innerShadow: [Object.assign({}, shadow, { angle: -30, choke: px(2) })] },
  'outer glow': { outerGlow: { enabled: true, color: { r: 255, g: 255, b: 0 }, blendMode: 'screen', opacity: 0.5, size: px(11), choke: px(4), range: 0.4, technique: 'softer' } },
  'inner glow': { innerGlow: { enabled: true, color: { r: 0, g: 255, b: 0 }, blendMode: 'screen', opacity: 0.7, size: px(6), source: 'center', range: 0.3, technique: 'precise' } },
  'colour overlay': { solidFill: [{ enabled: true, color: { r: 12, g: 34, b: 56 }, blendMode: 'overlay', opacity: 0.8 }] },
  'gradient overlay': { gradientOverlay: [{ enabled: true, blendMode: 'normal', opacity: 0.9, angle: 30, type: 'radial', scale: 0.8, reverse: true, align: true, gradient }] },
  'pattern overlay': { patternOverlay: { enabled: true, blendMode: 'normal', opacity: 1, scale: 1.5, pattern: { name: 'Dots', id: 'pattern-id-1' } } },
  'stroke': { stroke: [{ enabled: true, position: 'inside', fillType: 'color', blendMode: 'normal', opacity: 1, size: px(4), color: { r: 200, g: 100, b: 0 } }] },
  'bevel': { bevel: { enabled: true, style: 'emboss', technique: 'chisel hard', strength: 2.5, direction: 'down', size: px(8), soften: px(1), angle: 60, altitude: 40, useGlobalLight: false,
    highlightBlendMode: 'screen', highlightColor: { r: 255, g: 255, b: 255 }, highlightOpacity: 0.5, shadowBlendMode: 'multiply', shadowColor: { r: 0, g: 0, b: 0 }, shadowOpacity: 0.4 } },
  'satin': { satin: { enabled: true, color: { r: 1, g: 2, b: 3 }, blendMode: 'multiply', opacity: 0.5, angle: 19, distance: px(11), size: px(14), invert: false, useGlobalLight: false } },
};

const [mode, file] = process.argv.slice(2);
if (mode === 'write') {
  const children = Object.keys(effects).map((name, i) => ({ name, top: i, left: i, effects: effects[name],
    imageData: { width: 4, height: 4, data: new Uint8ClampedArray(64).fill(128) } }));
  const psd = { width: 20, height: 20, imageData: { width: 20, height: 20, data: new Uint8ClampedArray(1600).fill(255) }, children };
  fs.writeFileSync(file, Buffer.from(writePsd(psd)));
} else if (mode === 'read') {
  const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true });
  const val = v => v === undefined ? null : (typeof v === 'object' ? v.value : v);
  const pct = v => v === undefined ? null : Math.round(v * 1000) / 10;
  const colour = c => c ? [Math.round(c.r), Math.round(c.g), Math.round(c.b)] : null;
  const blend = m => m ? d.BlnM.encode(m).replace(/^BlnM\./, '').trim() : null;
  const out = [];
  for (const layer of psd.children || []) {
    const e = layer.effects || {};
    const list = [];
    const add = (kind, x) => list.push(Object.assign({ kind, enabled: x.enabled !== false, blend: blend(x.blendMode),
      opacity: pct(x.opacity), color: colour(x.color) }, x.angle !== undefined ? { angle: x.angle } : {},
      x.distance ? { distance: val(x.distance) } : {}, x.size ? { size: val(x.size) } : {}));
    for (const x of e.dropShadow || []) add('dropShadow', x);
    for (const x of e.innerShadow || []) add('innerShadow', x);
    if (e.outerGlow) add('outerGlow', e.outerGlow);
    if (e.innerGlow) add('innerGlow', Object.assign({}, e.innerGlow));
    for (const x of e.solidFill || []) add('colorOverlay', x);
    for (const x of e.gradientOverlay || []) add('gradientOverlay', x);
    if (e.patternOverlay) add('patternOverlay', e.patternOverlay);
    for (const x of e.stroke || []) add('stroke', x);
    if (e.bevel) add('bevel', e.bevel);
    if (e.satin) add('satin', e.satin);
    const extra = {
      gradientType: (e.gradientOverlay || [])[0] ? e.gradientOverlay[0].type : undefined,
      gradientScale: (e.gradientOverlay || [])[0] ? pct(e.gradientOverlay[0].scale) : undefined,
      gradientStops: (e.gradientOverlay || [])[0] ? e.gradientOverlay[0].gradient.colorStops.map(s => [colour(s.color), s.location]) : undefined,
      pattern: e.patternOverlay ? e.patternOverlay.pattern.id : undefined,
      strokePosition: (e.stroke || [])[0] ? e.stroke[0].position : undefined,
      bevelStyle: e.bevel ? e.bevel.style : undefined,
      bevelTechnique: e.bevel ? e.bevel.technique : undefined,
      bevelDepth: e.bevel ? pct(e.bevel.strength) : undefined,
      bevelAltitude: e.bevel ? e.bevel.altitude : undefined,
      glowSource: e.innerGlow ? e.innerGlow.source : undefined,
      satinInvert: e.satin ? !!e.satin.invert : undefined,
    };
    out.push({ name: layer.name, effects: list, extra: JSON.parse(JSON.stringify(extra)) });
  }
  process.stdout.write(JSON.stringify(out));
} else if (mode === 'light') {
  const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true });
  const r = psd.imageResources || {};
  process.stdout.write(JSON.stringify({ angle: r.globalAngle === undefined ? null : r.globalAngle,
    altitude: r.globalAltitude === undefined ? null : r.globalAltitude }));
} else {
  console.error('usage: node effects.js write OUT.psd | read FILE | light FILE');
  process.exit(64);
}
