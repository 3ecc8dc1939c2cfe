// The benchmark rows of the WebAssembly build under Node.js, through the npm package
// nativeshiori as a web host drives it: the first load of each generated ghost, and each
// request of bench/requests.txt on it, timed as rokusho_bench times the shared library.
//   node bench/wasm_bench.js MODULE.js GHOSTS_DIR SIZES OUT.json [NATIVE.json]
// SIZES: a comma-separated list of 10k, 100k, 1m. With NATIVE.json (rokusho_bench's
// --benchmark_out), prints each row beside the shared library's and their ratio.
'use strict';
const fs = require('fs');
const path = require('path');
const NativeShiori = require('nativeshiori');

const MIN_SECONDS = 0.5; // as Google Benchmark's default

function requestCases(file) {
  const cases = [];
  for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const head = /^== (\S+)(?: (\S+))?$/.exec(line);
    if (head) {
      const code = head[2] || 'any';
      cases.push({ name: head[1], status: 'SHIORI/2.6 ' + (code === 'any' ? '' : code), bytes: '' });
    } else if (cases.length) {
      const bytes = line.replace(/\\x([0-9a-fA-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
      cases[cases.length - 1].bytes += bytes + '\r\n';
    }
  }
  for (const c of cases) c.bytes += '\r\n';
  return cases;
}

function byteArray(s) {
  const bytes = new Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i) & 0xff;
  return bytes;
}

function seconds(since) {
  return Number(process.hrtime.bigint() - since) / 1e9;
}

// A fresh module with the ghosts' folder mounted where it is on the disk.
function engine(Rokusho, ghosts) {
  const shiori = new NativeShiori(new Rokusho());
  shiori.mount('NODEFS', ghosts, ghosts);
  return shiori;
}

// Mean seconds of fn over enough runs to fill MIN_SECONDS (at least `least`).
function timed(fn, least) {
  let runs = 0;
  const start = process.hrtime.bigint();
  while (runs < least || seconds(start) < MIN_SECONDS) {
    fn();
    ++runs;
  }
  return seconds(start) / runs;
}

function main([library, ghostsArg, sizes, out, nativeJson]) {
  const Rokusho = require(path.resolve(library));
  const ghosts = path.resolve(ghostsArg);
  const cases = requestCases(path.join(__dirname, 'requests.txt'));
  const rows = [];
  for (const size of sizes.split(',')) {
    const dir = path.join(ghosts, size) + '/';
    // Each load into an engine that holds no dictionaries, as a host's first load.
    let loads = 0, loadSeconds = 0, shiori = null;
    while (loads < 2 || loadSeconds < MIN_SECONDS) {
      shiori = engine(Rokusho, ghosts);
      const start = process.hrtime.bigint();
      if (shiori.load(dir) !== 1) throw new Error('load failed: ' + dir);
      loadSeconds += seconds(start);
      ++loads;
      if (loadSeconds < MIN_SECONDS) shiori.unload();
    }
    rows.push({ name: 'Load/' + size, unit: 'ms', time: (loadSeconds / loads) * 1e3 });
    for (const c of cases) {
      const request = byteArray(c.bytes);
      const first = shiori.request(request, true);
      if (!first.startsWith(c.status)) throw new Error(c.name + ': unexpected reply ' + first.slice(0, 40));
      const mean = timed(() => shiori.request(request, true), 10);
      rows.push({ name: 'Request/' + c.name + '/' + size, unit: 'us', time: mean * 1e6 });
    }
    shiori.unload();
  }
  fs.writeFileSync(out, JSON.stringify({ benchmarks: rows }, null, 1));
  if (nativeJson) report(rows, JSON.parse(fs.readFileSync(nativeJson, 'utf8')));
}

function report(rows, native) {
  const scale = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }; // to microseconds
  const nativeTimes = new Map();
  for (const b of native.benchmarks)
    if (!b.run_type || b.run_type === 'iteration') nativeTimes.set(b.name, b.real_time * scale[b.time_unit]);
  const pad = (s, n) => String(s).padStart(n);
  console.log('row'.padEnd(40) + pad('native', 12) + pad('wasm', 12) + pad('wasm/native', 13));
  let worst = 0;
  for (const r of rows) {
    const n = nativeTimes.get(r.name);
    const w = r.time * scale[r.unit];
    const shown = (us) => (r.unit === 'ms' ? (us / 1e3).toFixed(1) + ' ms' : us.toFixed(2) + ' us');
    const ratio = n ? w / n : NaN;
    if (n) worst = Math.max(worst, ratio);
    console.log(r.name.padEnd(40) + pad(n ? shown(n) : '-', 12) + pad(shown(w), 12) +
      pad(n ? ratio.toFixed(1) + 'x' : '-', 13));
  }
  console.log('largest wasm/native: ' + worst.toFixed(1) + 'x');
}

main(process.argv.slice(2));
