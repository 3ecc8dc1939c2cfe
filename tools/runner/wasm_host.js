// The case runner's host for the WebAssembly build (drive.h, the same command line and the
// same files): Node.js loads rokusho.js through the npm package nativeshiori, as web hosts
// do, with the real disk mounted into the module's file system.
//   node rokusho_wasm_host.js host MODULE.js GHOSTDIR REQUESTS OUT [--underscore]
// nativeshiori is found through NODE_PATH. No other program is ever seen from the module, so
// the options that open them are refused.
'use strict';
const fs = require('fs');
const path = require('path');
const NativeShiori = require('nativeshiori');

const SEPARATOR = '----\r\n';

function fail(message) {
  process.stderr.write('runner host: ' + message + '\n');
  process.exit(2);
}

// The bytes a request of the requests file stands for (drive.h).
function unescape(request) {
  if (request === '{EMPTY}\r\n' || request === '{EMPTY}\n') return '';
  const end = request.indexOf('{END}');
  if (end >= 0) request = request.slice(0, end);
  return request.split('{NUL}').join('\0');
}

// Requests as byte strings, one character a byte.
function splitRequests(text) {
  const requests = [''];
  for (const line of text.match(/[^\n]*\n|[^\n]+$/g) || []) {
    if (line === SEPARATOR || line === '----\n' || line === '----') requests.push('');
    else requests[requests.length - 1] += line;
  }
  if (requests[requests.length - 1] === '') requests.pop();
  return requests.map(unescape);
}

// The nearest directory that holds both paths and exists on the disk.
function commonDirectory(a, b) {
  const x = a.split('/'), y = b.split('/');
  let n = 0;
  while (n < x.length && n < y.length && x[n] === y[n]) ++n;
  let dir = x.slice(0, n).join('/') || '/';
  while (dir !== '/' && !fs.existsSync(dir)) dir = path.dirname(dir);
  return dir;
}

function bytesOf(binaryString) {
  const bytes = new Array(binaryString.length);
  for (let i = 0; i < binaryString.length; ++i) bytes[i] = binaryString.charCodeAt(i) & 0xff;
  return bytes;
}

function main(args) {
  if (args[0] !== 'host') fail('usage: host MODULE.js GHOSTDIR REQUESTS OUT [--underscore]');
  const plain = [];
  let underscore = false;
  for (const arg of args.slice(1)) {
    if (arg === '--underscore') underscore = true;
    else if (arg.startsWith('--')) fail('the WebAssembly build sees no other program: ' + arg);
    else plain.push(arg);
  }
  if (plain.length !== 4) fail('usage: host MODULE.js GHOSTDIR REQUESTS OUT [--underscore]');
  const [library, ghostArg, requestsPath, out] = plain;
  const requests = splitRequests(fs.readFileSync(requestsPath, 'latin1'));

  const Rokusho = require(path.resolve(library));
  const module = new Rokusho();
  const shiori = new NativeShiori(module);
  if (underscore) {
    const Module = module.Module;
    shiori._load = Module.cwrap('_load', 'number', ['number', 'number']);
    shiori._request = Module.cwrap('_request', 'number', ['number', 'number']);
    shiori._unload = Module.cwrap('_unload', 'number');
  }
  const ghostDir = ghostArg.endsWith('/') ? ghostArg : ghostArg + '/';
  const root = commonDirectory(path.resolve(ghostDir), path.resolve(process.argv[1]));
  if (root === '/') fail('the ghost and the host share no directory to mount: ' + ghostDir);
  shiori.mount('NODEFS', root, root);

  if (shiori.load(ghostDir) !== 1) process.stderr.write('runner host: load returned 0\n');
  let text = '';
  requests.forEach((request, i) => {
    const reply = shiori.request(bytesOf(request), true);
    if (i) text += SEPARATOR;
    text += reply;
    if (reply === '' || !reply.endsWith('\n')) text += '\r\n';
  });
  shiori.unload();
  try {
    fs.writeFileSync(out, text, 'latin1');
  } catch (e) {
    fail('cannot write ' + out);
  }
}

main(process.argv.slice(2));
