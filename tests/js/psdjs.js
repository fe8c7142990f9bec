// An independent reading of a PSD file's layer tree with psd.js (PSD only,
// not PSB): the records as stored, from the top, groups with their children.
//   node psdjs.js FILE        prints the tree as JSON
'use strict';
const PSD = require('psd');

function walk(node) {
  return node.children().map(child => {
    const l = child.layer;
    const out = {
      name: l.name,
      group: child.isGroup(),
      visible: l.visible,
      opacity: l.opacity,
      blendKey: l.blendMode.blendKey,
      clipped: l.clipped,
      left: l.left, top: l.top, right: l.right, bottom: l.bottom,
    };
    const m = l.mask;
    if (m && m.width > 0 && m.height > 0)
      out.mask = { left: m.left, top: m.top, right: m.right, bottom: m.bottom };
    if (child.isGroup())
      out.children = walk(child);
    return out;
  });
}

const file = process.argv[2];
if (!file) {
  console.error('usage: node psdjs.js FILE');
  process.exit(64);
}
const psd = PSD.fromFile(file);
psd.parse();
process.stdout.write(JSON.stringify({ width: psd.header.width, height: psd.header.height, mode: psd.header.mode,
                                      layers: walk(psd.tree()) }, null, 1) + '\n');
