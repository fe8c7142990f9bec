#!/usr/bin/env python3
"""Builds the word card's three dictionaries in the StarDict index and
definition layout (no information file): an index of entries, each the
headword, a NUL, the definition's offset and size as 32-bit big-endian
numbers, sorted case-insensitively with the one-letter headwords "a" to "z"
present; a definition file of UTF-8 texts, each "*[phonetic]" on its first
line and the meanings below.

  row 0  langdao-ec-gb   the classroom word list (headword, IPA, meanings)
  row 1  lazyworm-ec     WordNet base forms with their English glosses
  row 2  oxfordjm-ec     WordNet's inflected forms (its exception lists),
                         each pointing at its base form's gloss

Phonetics of the WordNet rows come from espeak-ng (--ipa).

  make-stardict.py --classroom classroom-ec.tsv --wordnet /usr/share/wordnet --out DIR
                   [--cache DIR]

Making the phonetics costs about two processor minutes. With --cache, the
files are kept under DIR by a digest of everything they are made from (this
script, the classroom list, WordNet's files and espeak-ng's version), so the
other build folders of the machine copy them instead of making them again.
"""

import argparse
import concurrent.futures
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys

STEMS = ("langdao-ec-gb", "lazyworm-ec", "oxfordjm-ec")
POS_NAMES = [("noun", "n."), ("verb", "v."), ("adj", "adj."), ("adv", "adv.")]
SENSES_PER_POS = 3
CHUNK = 4000


def sort_key(word):
    raw = word.encode("utf-8")
    # StarDict order: ASCII case-insensitive first, then the bytes themselves.
    return (raw.lower(), raw)


def write_dictionary(entries, out_dir, stem):
    """entries: dict headword -> definition text."""
    words = sorted(entries, key=sort_key)
    index = bytearray()
    definitions = bytearray()
    for word in words:
        head = word.encode("utf-8")
        body = entries[word].encode("utf-8")
        if not head or len(head) > 255 or b"\0" in head:
            continue
        index += head + b"\0" + struct.pack(">II", len(definitions), len(body))
        definitions += body
    with open(os.path.join(out_dir, stem + ".idx"), "wb") as f:
        f.write(index)
    with open(os.path.join(out_dir, stem + ".dict"), "wb") as f:
        f.write(definitions)
    return len(words)


def speakable(word):
    text = re.sub(r"[^a-z0-9' ]+", " ", word.lower()).strip()
    return text or "x"


def ipa_chunk(words):
    """One espeak-ng run for many words: one sentence per line gives one line each."""
    text = "".join(speakable(w) + ".\n" for w in words)
    result = subprocess.run(["espeak-ng", "-q", "--ipa", "--stdin"], input=text.encode("utf-8"),
                            stdout=subprocess.PIPE, check=True)
    lines = [l.strip() for l in result.stdout.decode("utf-8").splitlines() if l.strip()]
    if len(lines) == len(words):
        return lines
    if len(words) == 1:
        return [" ".join(lines)]
    # Something split or merged sentences: halve until the lines line up again.
    half = len(words) // 2
    return ipa_chunk(words[:half]) + ipa_chunk(words[half:])


def phonetics(words, jobs):
    words = list(words)
    chunks = [words[i:i + CHUNK] for i in range(0, len(words), CHUNK)]
    out = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for chunk, lines in zip(chunks, pool.map(ipa_chunk, chunks)):
            out.update(zip(chunk, lines))
    return out


def read_wordnet(folder):
    """headword -> list of (pos label, gloss), and inflected form -> base forms."""
    glosses = {}
    for pos, label in POS_NAMES:
        data = {}
        with open(os.path.join(folder, "data." + pos), encoding="latin-1") as f:
            for line in f:
                if line.startswith("  "):
                    continue
                head, _, gloss = line.partition(" | ")
                gloss = gloss.strip()
                # The gloss proper, without its quoted examples.
                gloss = re.split(r';\s*"', gloss)[0].strip().rstrip(";")
                data[head.split(" ", 1)[0]] = gloss
        with open(os.path.join(folder, "index." + pos), encoding="latin-1") as f:
            for line in f:
                if line.startswith("  "):
                    continue
                fields = line.split()
                lemma = fields[0].replace("_", " ")
                count = int(fields[2])
                offsets = fields[-count:]
                senses = [data[o] for o in offsets[:SENSES_PER_POS] if o in data]
                if senses and lemma.isascii():
                    glosses.setdefault(lemma, []).append((label, senses))
    inflected = {}
    for pos, _ in POS_NAMES:
        with open(os.path.join(folder, pos + ".exc"), encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                if len(fields) < 2:
                    continue
                form = fields[0].replace("_", " ")
                for base in fields[1:]:
                    base = base.replace("_", " ")
                    if base in glosses and form.isascii():
                        inflected.setdefault(form, [])
                        if base not in inflected[form]:
                            inflected[form].append(base)
    return glosses, inflected


def meanings_of(entries):
    lines = []
    for label, senses in entries:
        lines.append(label + " " + "; ".join(senses))
    return "\n".join(lines)


def inputs_digest(classroom, wordnet):
    digest = hashlib.sha256()
    for path in [os.path.abspath(__file__), classroom] + sorted(
            os.path.join(wordnet, n) for n in os.listdir(wordnet)
            if os.path.isfile(os.path.join(wordnet, n))):
        digest.update(os.path.basename(path).encode("utf-8") + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = subprocess.run(["espeak-ng", "--version"], capture_output=True, check=False).stdout
    digest.update(version)
    return digest.hexdigest()


def output_names():
    return [stem + ext for stem in STEMS for ext in (".idx", ".dict")]


def copy_from_cache(folder, out):
    if not all(os.path.isfile(os.path.join(folder, n)) for n in output_names()):
        return False
    for name in output_names():
        shutil.copyfile(os.path.join(folder, name), os.path.join(out, name))
    return True


def store_in_cache(out, cache, key):
    """Kept whole or not at all: written beside, then renamed into place."""
    staging = os.path.join(cache, ".%s.%d" % (key, os.getpid()))
    try:
        os.makedirs(staging, exist_ok=True)
        for name in output_names():
            shutil.copyfile(os.path.join(out, name), os.path.join(staging, name))
        os.rename(staging, os.path.join(cache, key))
    except OSError:
        # Another build stored the same files first, or the cache is not writable.
        shutil.rmtree(staging, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--classroom", required=True)
    parser.add_argument("--wordnet", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--cache")
    args = parser.parse_args()
    if not shutil.which("espeak-ng"):
        sys.exit("make-stardict.py: espeak-ng is needed (Debian package espeak-ng)")
    if not os.path.isfile(os.path.join(args.wordnet, "index.noun")):
        sys.exit("make-stardict.py: no WordNet in %s (Debian package wordnet-base)" % args.wordnet)
    os.makedirs(args.out, exist_ok=True)
    key = inputs_digest(args.classroom, args.wordnet) if args.cache else None
    if key and copy_from_cache(os.path.join(args.cache, key), args.out):
        print("make-stardict.py: copied from %s" % os.path.join(args.cache, key))
        return
    letters = [chr(c) for c in range(ord("a"), ord("z") + 1)]

    classroom = {}
    with open(args.classroom, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            head, ipa, meaning = line.rstrip("\n").split("\t")
            classroom[head] = "*[" + ipa + "]\n" + meaning.replace("\\n", "\n")
    missing = [l for l in letters if l not in classroom]
    if missing:
        sys.exit("make-stardict.py: the classroom list lacks the letters " + " ".join(missing))

    glosses, inflected = read_wordnet(args.wordnet)
    for letter in letters:
        glosses.setdefault(letter, [("n.", ["the letter " + letter.upper()])])
    for letter in letters:
        inflected.setdefault(letter, [letter])
    ipa = phonetics(sorted(set(glosses) | set(inflected)), args.jobs)

    base_row = {w: "*[" + ipa[w] + "]\n" + meanings_of(e) for w, e in glosses.items()}
    form_row = {}
    for form, bases in inflected.items():
        parts = []
        for base in bases:
            if base != form:
                parts.append("(" + base + ")")
            parts.append(meanings_of(glosses[base]))
        form_row[form] = "*[" + ipa[form] + "]\n" + "\n".join(parts)

    counts = [write_dictionary(classroom, args.out, "langdao-ec-gb"),
              write_dictionary(base_row, args.out, "lazyworm-ec"),
              write_dictionary(form_row, args.out, "oxfordjm-ec")]
    print("make-stardict.py: %d, %d and %d entries" % tuple(counts))
    if key:
        store_in_cache(args.out, args.cache, key)


if __name__ == "__main__":
    main()
