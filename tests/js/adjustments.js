// Adjustment and fill layers through ag-psd, an independent reader and writer.
//   node adjustments.js write OUT.psd   writes one layer per kind (nineteen), the
//                                       settings set off their neutral values
//   node adjustments.js read FILE       prints each layer's kind and settings as
//                                       ag-psd reads them, in the units and the
//                                       type numbers of our records, as JSON
'use strict';
const fs = require('fs');
const { writePsd, readPsd, initializeCanvas } = require('ag-psd');

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const range = (a, b, c, d, hue, saturation, lightness) => ({ a, b, c, d, hue, saturation, lightness });
const cmyk = (c, m, y, k) => ({ c, m, y, k });
const gradient = { type: 'solid', name: 'Custom', smoothness: 1, style: 'radial', angle: 30, scale: 0.8,
  colorStops: [{ color: { r: 255, g: 0, b: 0 }, location: 0, midpoint: 0.5 },
               { color: { r: 0, g: 0, b: 255 }, location: 1, midpoint: 0.5 }],
  opacityStops: [{ opacity: 1, location: 0, midpoint: 0.5 }, { opacity: 1, location: 1, midpoint: 0.5 }] };
const layers = [
  { name: 'solid colour', vectorFill: { type: 'color', color: { r: 10, g: 200, b: 30 } } },
  { name: 'gradient fill', vectorFill: gradient },
  { name: 'pattern fill', vectorFill: { type: 'pattern', name: 'Dots', id: 'pattern-id-2', scale: 2, angle: 15 } },
  { name: 'brightness', adjustment: { type: 'brightness/contrast', brightness: 40, contrast: -20 } },
  { name: 'levels', adjustment: { type: 'levels', channels: [
    { shadowInput: 10, highlightInput: 240, shadowOutput: 5, highlightOutput: 250, midtoneInput: 1.5 },
    { shadowInput: 0, highlightInput: 200, shadowOutput: 0, highlightOutput: 255, midtoneInput: 0.8 }] } },
  { name: 'curves', adjustment: { type: 'curves', channels: [
    [{ input: 0, output: 0 }, { input: 128, output: 160 }, { input: 255, output: 255 }],
    [{ input: 0, output: 20 }, { input: 255, output: 230 }]] } },
  { name: 'exposure', adjustment: { type: 'exposure', exposure: 1.5, offset: -0.25, gamma: 0.75 } },
  { name: 'vibrance', adjustment: { type: 'vibrance', vibrance: 35, saturation: -10 } },
  { name: 'hue/saturation', adjustment: { type: 'hue/saturation', colorize: true,
    colorization: { hue: 200, saturation: 40, lightness: -5 }, master: { hue: 12, saturation: -30, lightness: 8 },
    reds: range(315, 345, 15, 45, 5, 6, 7), yellows: range(15, 45, 75, 105, -5, 0, 0),
    greens: range(75, 105, 135, 165, 0, 0, 0), cyans: range(135, 165, 195, 225, 0, 0, 0),
    blues: range(195, 225, 255, 285, 0, 0, 0), magentas: range(255, 285, 315, 345, 0, 0, 0) } },
  { name: 'colour balance', adjustment: { type: 'color balance', shadows: { cyanRed: 10, magentaGreen: -20, yellowBlue: 30 },
    midtones: { cyanRed: -1, magentaGreen: 2, yellowBlue: -3 }, highlights: { cyanRed: 50, magentaGreen: 0, yellowBlue: -50 },
    preserveLuminosity: false } },
  { name: 'black and white', adjustment: { type: 'black & white', reds: 10, yellows: 20, greens: 30, cyans: 40, blues: 50, magentas: 60 } },
  { name: 'photo filter', adjustment: { type: 'photo filter', color: { r: 236, g: 138, b: 0 }, density: 0.25, preserveLuminosity: true } },
  { name: 'channel mixer', adjustment: { type: 'channel mixer', monochrome: false,
    red: { red: 100, green: 0, blue: 0, constant: 0 }, green: { red: 0, green: 100, blue: 0, constant: 0 },
    blue: { red: 0, green: 0, blue: 100, constant: 0 }, gray: { red: 40, green: 40, blue: 20, constant: 0 } } },
  { name: 'invert', adjustment: { type: 'invert' } },
  { name: 'posterize', adjustment: { type: 'posterize', levels: 7 } },
  { name: 'threshold', adjustment: { type: 'threshold', level: 99 } },
  { name: 'gradient map', adjustment: { type: 'gradient map', gradientType: 'solid', name: 'Custom', smoothness: 1,
    colorStops: [{ color: { r: 0, g: 0, b: 0 }, location: 0, midpoint: 0.5 }, { color: { r: 255, g: 255, b: 255 }, location: 1, midpoint: 0.5 }],
    opacityStops: [{ opacity: 1, location: 0, midpoint: 0.5 }, { opacity: 1, location: 1, midpoint: 0.5 }] } },
  { name: 'selective colour', adjustment: { type: 'selective color', mode: 'absolute',
    reds: cmyk(1, 2, 3, 4), yellows: cmyk(-5, 6, -7, 8), greens: cmyk(0, 0, 0, 0), cyans: cmyk(9, 0, 0, 0),
    blues: cmyk(0, 10, 0, 0), magentas: cmyk(0, 0, 11, 0), whites: cmyk(0, 0, 0, 12), neutrals: cmyk(13, 0, 0, 0),
    blacks: cmyk(0, 0, 0, -14) } },
  // A levels layer naming its preset also stores the block brightness/contrast uses.
  { name: 'levels with preset', adjustment: { type: 'levels', presetKind: 1, presetFileName: 'mine',
    channels: [{ shadowInput: 3, highlightInput: 250, shadowOutput: 0, highlightOutput: 255, midtoneInput: 1 }] } },
];

// ag-psd's kinds as our record's type numbers.
const types = {
  'brightness/contrast': 4, 'levels': 5, 'curves': 6, 'exposure': 7, 'vibrance': 8, 'hue/saturation': 10,
  'color balance': 11, 'black & white': 12, 'photo filter': 13, 'channel mixer': 14, 'color lookup': 15,
  'invert': 16, 'posterize': 17, 'threshold': 18, 'gradient map': 19, 'selective color': 20,
};
const fills = { color: 1, solid: 2, noise: 2, pattern: 3 };
const rgb = c => [Math.round(c.r), Math.round(c.g), Math.round(c.b)];
const round = v => Math.round(v * 1000) / 1000;

function settings(layer) {
  const f = layer.vectorFill;
  if (f) {
    if (f.type === 'color') return { type: 1, color: rgb(f.color) };
    if (f.type === 'pattern') return { type: 3, pattern: f.id, scale: round(f.scale * 100), angle: f.angle };
    return { type: 2, style: ['linear', 'radial', 'angle', 'reflected', 'diamond'].indexOf(f.style), angle: f.angle, scale: round(f.scale * 100),
      stops: f.colorStops.map(s => rgb(s.color).concat([s.location])) };
  }
  const a = layer.adjustment;
  if (!a) return { type: 0 };
  const out = { type: types[a.type] };
  switch (a.type) {
    case 'brightness/contrast': return Object.assign(out, { brightness: a.brightness, contrast: a.contrast });
    case 'levels': return Object.assign(out, { channels: (a.channels || []).map(c =>
      [c.shadowInput, c.highlightInput, c.shadowOutput, c.highlightOutput, round(c.midtoneInput)]) });
    case 'curves': return Object.assign(out, { channels: (a.channels || []).map(c => c.map(p => [p.input, p.output])) });
    case 'exposure': return Object.assign(out, { values: [round(a.exposure), round(a.offset), round(a.gamma)] });
    case 'vibrance': return Object.assign(out, { vibrance: a.vibrance || 0, saturation: a.saturation || 0 });
    case 'hue/saturation': {
      const hsl = v => [v.hue > 180 ? v.hue - 360 : v.hue, v.saturation, v.lightness];
      const r = v => [v.a, v.b, v.c, v.d, v.hue, v.saturation, v.lightness];
      return Object.assign(out, { colorize: !!a.colorize, colorization: hsl(a.colorization), master: hsl(a.master),
        ranges: [a.reds, a.yellows, a.greens, a.cyans, a.blues, a.magentas].map(r) });
    }
    case 'color balance': {
      const v = x => [x.cyanRed, x.magentaGreen, x.yellowBlue];
      return Object.assign(out, { balance: [v(a.shadows), v(a.midtones), v(a.highlights)], preserve: !!a.preserveLuminosity });
    }
    case 'black & white': return Object.assign(out, { weights: [a.reds, a.yellows, a.greens, a.cyans, a.blues, a.magentas] });
    case 'posterize': return Object.assign(out, { levels: a.levels });
    case 'threshold': return Object.assign(out, { level: a.level });
    case 'selective color': return Object.assign(out, { absolute: a.mode === 'absolute',
      ranges: [a.reds, a.yellows, a.greens, a.cyans, a.blues, a.magentas, a.whites, a.neutrals, a.blacks]
        .map(x => [x.c, x.m, x.y, x.k]) });
    default: return out;
  }
}

const [mode, file] = process.argv.slice(2);
if (mode === 'write') {
  const psd = { width: 20, height: 20, imageData: { width: 20, height: 20, data: new Uint8ClampedArray(1600).fill(255) },
    children: layers.map(l => Object.assign({ top: 0, left: 0 }, l)) };
  fs.writeFileSync(file, Buffer.from(writePsd(psd)));
} else if (mode === 'read') {
  const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true });
  process.stdout.write(JSON.stringify((psd.children || []).map(l => ({ name: l.name, settings: settings(l) }))));
} else {
  console.error('usage: node adjustments.js write OUT.psd | read FILE');
  process.exit(64);
}
