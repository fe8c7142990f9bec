// What an independent reader sees in a file the program's Photoshop export
// wrote: the layer tree as ag-psd reads it, from the top, with blend modes,
// opacity, masks, text (its first run's font, size and alignment), the first
// drop shadow and the
// adjustment kind; and psd.js's top-level layer names.
//   node export.js FILE       prints {tree, psdjs} as JSON
'use strict';
const fs = require('fs');
const { readPsd } = require('ag-psd');
const PSD = require('psd');

function node(layer) {
  const out = { name: layer.name, blendMode: layer.blendMode, opacity: layer.opacity };
  if (layer.hidden) out.hidden = true;
  if (layer.mask) out.mask = [layer.mask.left, layer.mask.top, layer.mask.right, layer.mask.bottom];
  if (layer.children) {
    out.opened = layer.opened;
    out.children = layer.children.slice().reverse().map(node);
  }
  if (layer.text) {
    out.text = layer.text.text;
    const style = layer.text.style || {};
    const run = (layer.text.styleRuns && layer.text.styleRuns[0] && layer.text.styleRuns[0].style) || style;
    out.font = (run.font || style.font || {}).name;
    out.fontSize = run.fontSize || style.fontSize;
    const paragraph = (layer.text.paragraphStyleRuns && layer.text.paragraphStyleRuns[0] &&
                       layer.text.paragraphStyleRuns[0].style) || layer.text.paragraphStyle || {};
    out.justification = paragraph.justification;
  }
  const shadow = layer.effects && layer.effects.dropShadow && layer.effects.dropShadow[0];
  if (shadow) {
    out.shadowDistance = shadow.distance && shadow.distance.value;
    out.shadowBlend = shadow.blendMode;
  }
  if (layer.adjustment) out.adjustment = layer.adjustment.type;
  return out;
}

const file = process.argv[2];
if (!file) {
  console.error('usage: node export.js FILE');
  process.exit(64);
}
const psd = readPsd(fs.readFileSync(file), { skipLayerImageData: true, skipCompositeImageData: true,
                                             skipThumbnail: true });
const other = PSD.fromFile(file);
other.parse();
process.stdout.write(JSON.stringify({
  tree: (psd.children || []).slice().reverse().map(node),
  psdjs: other.tree().children().map(child => child.layer.name),
}) + '\n');
