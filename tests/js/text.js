// Text layers through ag-psd, an independent reader and writer.
//   node text.js write OUT.psd   writes text layers: two styled paragraphs,
//                                vertical, a box and a warped one
//   node text.js read FILE       prints each text layer as ag-psd reads it, as JSON
//   node text.js runs FILE       prints each text layer's style and paragraph
//                                runs with every field ag-psd reads
'use strict';
const fs = require('fs');
const { writePsd, readPsd, initializeCanvas } = require('ag-psd');

initializeCanvas(() => { throw new Error('no canvas here'); },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

const [mode, file] = process.argv.slice(2);
if (mode === 'write') {
  const base = { font: { name: 'ArialMT' }, fontSize: 24, fillColor: { r: 255, g: 0, b: 0 } };
  const layers = [
    { name: 'two paragraphs', text: {
      text: 'Hello (world)\nSecond line', transform: [1, 0, 0, 1, 10, 40],
      style: base,
      styleRuns: [
        { length: 6, style: { font: { name: 'Arial-BoldMT' }, fontSize: 36, fauxBold: true, fillColor: { r: 0, g: 128, b: 255 } } },
        { length: 8, style: { fontSize: 24, underline: true } },
        { length: 11, style: { fontSize: 18, fauxItalic: true, fillColor: { r: 10, g: 20, b: 30 } } },
      ],
      paragraphStyle: { justification: 'left' },
      paragraphStyleRuns: [
        { length: 14, style: { justification: 'center', firstLineIndent: 6, spaceBefore: 2 } },
        { length: 11, style: { justification: 'right' } },
      ],
    } },
    { name: 'vertical', text: { text: 'Tate', transform: [1, 0, 0, 1, 80, 10], orientation: 'vertical', style: base } },
    { name: 'box', text: { text: 'In a box', transform: [1, 0, 0, 1, 5, 60], shapeType: 'box',
      boxBounds: [0, 0, 90, 30], style: { font: { name: 'TimesNewRomanPSMT' }, fontSize: 12 } } },
    { name: 'warped', text: { text: 'Arc', transform: [1, 0, 0, 1, 20, 90], style: base,
      warp: { style: 'arc', value: 50, perspective: 0, perspectiveOther: 0, rotate: 'horizontal' } } },
  ];
  const psd = { width: 120, height: 100,
    imageData: { width: 120, height: 100, data: new Uint8ClampedArray(120 * 100 * 4).fill(255) },
    children: layers };
  fs.writeFileSync(file, Buffer.from(writePsd(psd, { invalidateTextLayers: true })));
} else if (mode === 'read') {
  const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true });
  const out = [];
  for (const layer of psd.children || []) {
    if (!layer.text) continue;
    const t = layer.text;
    const base = t.style || {};
    const runs = (t.styleRuns && t.styleRuns.length ? t.styleRuns : [{ length: t.text.length + 1, style: {} }])
      .map(r => {
        const s = Object.assign({}, base, r.style);
        const c = s.fillColor || { r: 0, g: 0, b: 0 };
        return { length: r.length, font: s.font ? s.font.name : '', fontSize: s.fontSize,
          fauxBold: !!s.fauxBold, fauxItalic: !!s.fauxItalic, underline: !!s.underline,
          color: [Math.round(c.r), Math.round(c.g), Math.round(c.b)] };
      });
    const paragraphs = (t.paragraphStyleRuns || []).map(r => ({ length: r.length,
      justification: (Object.assign({}, t.paragraphStyle, r.style)).justification || 'left' }));
    out.push({ name: layer.name, text: t.text, orientation: t.orientation || 'horizontal',
      warp: t.warp ? t.warp.style : 'none', transform: t.transform, runs, paragraphs });
  }
  process.stdout.write(JSON.stringify(out));
} else if (mode === 'runs') {
  const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true });
  const out = [];
  for (const layer of psd.children || []) {
    if (!layer.text) continue;
    const t = layer.text;
    out.push({ name: layer.name, style: t.style || {}, styleRuns: t.styleRuns || [],
      paragraphStyle: t.paragraphStyle || {}, paragraphStyleRuns: t.paragraphStyleRuns || [] });
  }
  process.stdout.write(JSON.stringify(out));
} else {
  console.error('usage: node text.js write OUT.psd | read FILE | runs FILE');
  process.exit(64);
}
