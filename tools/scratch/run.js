#!/usr/bin/env node
// Checks and plays an .sb3 project with the independent reader and player pinned
// in package-lock.json.
//
//   node run.js [--timeout <ms>] [--no-run] [--project-out <file>] [--answer <text>] <project.sb3>
//
// 1. The parser unpacks and validates the project against the format's schema.
//    --project-out writes the project's JSON as the parser read it to <file>.
// 2. The player loads it, switches turbo mode on, presses the green flag and
//    steps until no script is left running (or the timeout passes). With
//    --answer every question a script asks is answered at once with <text>;
//    without it a question waits for ever.
// Prints one JSON object on stdout:
//   { "valid": bool, "validationError": text?, "ran": bool, "finished": bool,
//     "runMs": number, "steps": number, "errors": [text...],
//     "targets": [ { "name", "isStage", "x", "y", "direction", "size", "visible",
//                    "variables": {name: value}, "lists": {name: [items]},
//                    "clones": number } ] }
// Exit status: 0 valid and finished without error, 1 otherwise, 2 bad usage.
'use strict';

const fs = require('fs');

// The player's own log goes to stderr, so that stdout holds nothing but the answer.
const errors = [];
const toStderr = (level) => (...args) => {
    const text = args.map(a => (a instanceof Error ? a.stack : String(a))).join(' ').replace(/\x1b\[[0-9;]*m/g, '');
    // The player's logger writes every level through console.log.
    if (level === 'error' || /^\S+ error /.test(text)) errors.push(text);
    process.stderr.write(`[${level}] ${text}\n`);
};
console.log = toStderr('log');
console.info = toStderr('info');
console.warn = toStderr('warn');
console.error = toStderr('error');
console.debug = toStderr('debug');

function usage () {
    process.stderr.write('usage: node run.js [--timeout <ms>] [--no-run] [--project-out <file>] [--answer <text>] <project.sb3>\n');
    process.exit(2);
}

const args = process.argv.slice(2);
let timeoutMs = 120000;
let play = true;
let file = null;
let projectOut = null;
let answerText = null;
for (let i = 0; i < args.length; i++) {
    if (args[i] === '--timeout') {
        timeoutMs = Number(args[++i]);
        if (!Number.isFinite(timeoutMs) || timeoutMs <= 0) usage();
    } else if (args[i] === '--project-out') {
        projectOut = args[++i];
        if (!projectOut) usage();
    } else if (args[i] === '--answer') {
        answerText = args[++i];
        if (answerText === undefined) usage();
    } else if (args[i] === '--no-run') {
        play = false;
    } else if (file === null) {
        file = args[i];
    } else {
        usage();
    }
}
if (file === null) usage();

const result = {
    valid: false,
    ran: false,
    finished: false,
    runMs: 0,
    steps: 0,
    errors,
    targets: []
};

let answered = false;
function answer (code) {
    if (answered) return;
    answered = true;
    process.stdout.write(`${JSON.stringify(result)}\n`, () => process.exit(code));
}

process.on('uncaughtException', (e) => {
    errors.push(`uncaught: ${e && e.stack ? e.stack : e}`);
    answer(1);
});
process.on('unhandledRejection', (e) => {
    errors.push(`unhandled rejection: ${e && e.stack ? e.stack : e}`);
    answer(1);
});

function validate (buffer) {
    const parser = require('scratch-parser');
    return new Promise((resolve) => {
        parser(buffer, false, (error, parsed) => {
            if (error) {
                result.validationError = typeof error === 'string' ? error : JSON.stringify(error);
                resolve(false);
                return;
            }
            if (projectOut) {
                const project = Object.assign({}, parsed[0]);
                delete project.projectVersion; // the parser's own note
                fs.writeFileSync(projectOut, JSON.stringify(project));
            }
            resolve(true);
        });
    });
}

function plain (value) {
    if (typeof value === 'number' && !Number.isFinite(value)) return String(value);
    return value;
}

function snapshot (runtime) {
    const originals = runtime.targets.filter(t => t.isOriginal);
    return originals.map((t) => {
        const variables = {};
        const lists = {};
        for (const v of Object.values(t.variables)) {
            if (v.type === 'list') lists[v.name] = v.value.map(plain);
            else if (v.type === '' || v.type === undefined) variables[v.name] = plain(v.value);
        }
        const clones = runtime.targets.filter(c => !c.isOriginal && c.sprite === t.sprite).length;
        return {
            name: t.getName(),
            isStage: t.isStage,
            x: t.x,
            y: t.y,
            direction: t.direction,
            size: t.size,
            visible: t.visible,
            variables,
            lists,
            clones
        };
    });
}

async function main () {
    let buffer;
    try {
        buffer = fs.readFileSync(file);
    } catch (e) {
        errors.push(`cannot read ${file}: ${e.message}`);
        return answer(1);
    }
    result.valid = await validate(buffer);
    if (!result.valid) return answer(1);
    if (!play) return answer(errors.length ? 1 : 0);

    // The translate extension reads the viewer's language from the browser.
    if (typeof global.navigator === 'undefined') global.navigator = {language: 'en'};
    const VirtualMachine = require('scratch-vm');
    const ScratchStorage = require('scratch-storage').ScratchStorage || require('scratch-storage');
    const vm = new VirtualMachine();
    vm.attachStorage(new ScratchStorage());
    vm.setTurboMode(true);
    await vm.loadProject(buffer);
    const runtime = vm.runtime;
    if (answerText !== null) {
        runtime.on('QUESTION', (question) => {
            if (question !== null) setImmediate(() => runtime.emit('ANSWER', answerText));
        });
    }

    let started = 0n;
    const timer = setTimeout(() => {
        result.runMs = Number(process.hrtime.bigint() - started) / 1e6;
        errors.push(`still running after ${timeoutMs} ms`);
        vm.stopAll();
        result.targets = snapshot(runtime);
        runtime.quit();
        answer(1);
    }, timeoutMs);

    const step = runtime._step;
    runtime._step = function () {
        step.call(this);
        result.steps++;
        const live = this.threads.filter(t => !t.updateMonitor).length;
        if (live > 0 || answered) return;
        result.runMs = Number(process.hrtime.bigint() - started) / 1e6;
        result.finished = true;
        clearTimeout(timer);
        result.targets = snapshot(this);
        this.quit();
        answer(errors.length ? 1 : 0);
    };

    result.ran = true;
    vm.start();
    started = process.hrtime.bigint();
    vm.greenFlag();
}

main().catch((e) => {
    errors.push(e && e.stack ? e.stack : String(e));
    answer(1);
});
