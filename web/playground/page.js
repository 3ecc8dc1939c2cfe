// The playground page: a ghost from the sample, a folder or a .nar, written into the module's
// file system; the tool's commands sent through the module (playground.js) and each reply
// drawn as balloons; lint's findings beside the dictionary's text.
'use strict';

const TEXTS = {
  en: {
    title: 'Rokusho playground',
    sample: 'Sample ghost',
    newGhost: 'New ghost',
    folder: 'Open a ghost folder',
    nar: 'Open a .nar',
    language: 'Language',
    drop: 'Open the sample ghost, a new ghost to start from, a ghost folder or a .nar (or drop ' +
      'a .nar on the page). ' +
      'Everything stays in this browser: nothing is sent anywhere.',
    dictionary: 'Dictionary',
    apply: 'Save and load again',
    download: 'Download this file',
    findings: "Lint's findings",
    conversation: 'Conversation',
    event: 'Event',
    refs: 'references, e.g. 0 0 0 0 Head',
    say: 'Say',
    teach: 'Teach',
    word: 'word',
    class: 'class (optional)',
    minutes: 'Minutes',
    pass: 'Let them pass',
    command: 'Command',
    send: 'Send',
    explain: 'Explain the last reply',
    clear: 'Clear',
    footer: 'Rokusho playground: the engine and the author\'s tool (rokusho) in WebAssembly. ' +
      'The manual tells the commands (chapter 14) and this page (chapter 17).',
    loading: 'Loading the engine…',
    ready: 'Ready.',
    opened: 'Opened {1}.',
    noGhost: 'Open a ghost first.',
    discard: 'The edits of {1} are only in this page, not downloaded. Open another ghost and lose them?',
    noFiles: 'No ghost was found in these files: a ghost has ghost/master/ with its dictionaries.',
    notZip: 'This file is not a .nar (zip) that can be read: {1}',
    surface: 'surface',
    quiet: '(the ghost said nothing)',
    noFindings: 'No findings.',
    counts: (errors, warnings, notes) => [[errors, 'error'], [warnings, 'warning'], [notes, 'note']]
      .map(([n, word]) => n + ' ' + word + (n === 1 ? '' : 's')).join(', '),
    lintFailed: 'Lint could not load the ghost: {1}',
    noExplanation: '(no reply to explain yet)',
    choose: 'Choice: {1}',
    tryIt: 'Example from the manual: {1}',
    // The severities in English are the module's own words.
    severity: {},
  },
  ja: {
    title: 'Rokusho プレイグラウンド',
    sample: 'サンプルゴースト',
    newGhost: '新しいゴースト',
    folder: 'ゴーストのフォルダを開く',
    nar: '.nar を開く',
    language: '言語',
    drop: 'サンプルゴースト、新しいゴースト、ゴーストのフォルダ、.nar のどれかを開いてください（.nar はページに' +
      'ドロップしても開けます）。すべてこのブラウザの中で動き、どこにも送られません。',
    dictionary: '辞書',
    apply: '保存して読み込み直す',
    download: 'このファイルをダウンロード',
    findings: 'lint の指摘',
    conversation: '会話',
    event: 'イベント',
    refs: 'Reference（例：0 0 0 0 Head）',
    say: '話しかける',
    teach: '教える',
    word: '単語',
    class: '分類（省略可）',
    minutes: '分',
    pass: '時間を進める',
    command: 'コマンド',
    send: '送る',
    explain: '最後の返事を説明する',
    clear: '消す',
    footer: 'Rokusho プレイグラウンド：エンジンと作者用ツール（rokusho）を WebAssembly で動かします。' +
      'コマンドはマニュアルの 14 章、このページは 17 章にあります。',
    loading: 'エンジンを読み込んでいます…',
    ready: '準備ができました。',
    opened: '{1} を開きました。',
    noGhost: '先にゴーストを開いてください。',
    discard: '{1} の書き換えはこのページの中だけにあり、ダウンロードされていません。ほかのゴーストを開いて書き換えを捨てますか？',
    noFiles: 'ゴーストが見つかりません。ゴーストには辞書の入った ghost/master/ があります。',
    notZip: 'このファイルは読める .nar（zip）ではありません：{1}',
    surface: 'サーフェス',
    quiet: '（ゴーストは何も言いませんでした）',
    noFindings: '指摘はありません。',
    counts: 'エラー {1} 件、警告 {2} 件、注意 {3} 件',
    lintFailed: 'lint がゴーストを読み込めませんでした：{1}',
    noExplanation: '（説明する返事がまだありません）',
    choose: '選択肢：{1}',
    tryIt: 'マニュアルの例：{1}',
    severity: { error: 'エラー', warning: '警告', note: '注意' },
  },
};

// The files that a ghost's dictionaries, lists and descriptions are: the editor lists these.
const EDITABLE = /\.(txt|lst)$/i;
// The files the engine keeps its state in are the ghost's, not the author's text.
const STATE_FILES = ['rkvar.txt', 'rkconf.txt'];

const page = {
  lang: 'en',
  module: null,
  api: null,
  handle: 0,
  opened: 0,      // ghosts opened so far, each in a folder of its own
  top: '',        // the ghost's top folder in the module's file system
  master: '',     // its ghost/master/ folder
  file: '',       // the file in the editor, relative to master
  edited: false,  // the editor holds text not yet written
  changed: new Set(), // files edited since they were last downloaded
  findings: null, // {en: [...], ja: [...]} from the last load
  lintError: '',
};

const $ = (id) => document.getElementById(id);

function say(key, ...args) {
  let text = TEXTS[page.lang][key];
  if (typeof text === 'function') return text(...args);
  args.forEach((a, i) => { text = text.replace('{' + (i + 1) + '}', a); });
  return text;
}

function chooseLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  const kept = localStorage.getItem('rokusho-playground-lang');
  const browser = (navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  return [asked, kept, browser].find((l) => l === 'ja' || l === 'en');
}

function showTexts() {
  document.documentElement.lang = page.lang;
  document.title = say('title');
  for (const node of document.querySelectorAll('[data-text]')) node.textContent = say(node.dataset.text);
  for (const node of document.querySelectorAll('[data-placeholder]')) {
    node.placeholder = say(node.dataset.placeholder);
  }
  $('lang').value = page.lang;
  showFindings();
}

function notice(text, isError) {
  $('notice').textContent = text;
  $('notice').classList.toggle('error', !!isError);
}

// ---- the module ----

function startModule() {
  notice(say('loading'));
  return createPlayground().then((module) => {
    page.module = module;
    const call = (name, args) => module.cwrap(name, 'string', ['number', ...args]);
    page.api = {
      open: call('pg_open', ['string', 'string']),
      command: call('pg_command', ['string']),
      choose: call('pg_choose', ['string']),
      reload: call('pg_reload', []),
      explain: call('pg_explain', []),
      read: call('pg_read', ['string']),
      write: call('pg_write', ['string', 'string']),
      new: call('pg_new', ['string', 'string']),
      language: call('pg_language', ['string']),
    };
    page.handle = module.ccall('pg_create', 'number', [], []);
    page.api.language(page.handle, page.lang);
    notice(say('ready'));
    document.body.dataset.ready = 'yes';
  });
}

function call(name, ...args) {
  return JSON.parse(page.api[name](page.handle, ...args));
}

// ---- opening a ghost ----

function mkdirs(fs, path) {
  let at = '';
  for (const part of path.split('/').filter(Boolean)) {
    at += '/' + part;
    if (!fs.analyzePath(at).exists) fs.mkdir(at);
  }
}

function isDirectory(path) {
  const found = page.module.FS.analyzePath(path);
  return found.exists && page.module.FS.isDir(found.object.mode);
}

// The ghost's top folder among the paths: the one holding ghost/master/, else the folder of
// its dictionaries or descript.txt (a ghost/master/ folder given alone).
function ghostTop(paths) {
  const inMaster = paths.map((p) => p.match(/^(.*?)ghost\/master\/[^/]+$/)).find(Boolean);
  if (inMaster) return inMaster[1];
  const alone = paths
    .map((p) => p.match(/^(.*?)(?:ai[^/]*\.(?:txt|dtx)|descript\.txt)$/i))
    .filter(Boolean)
    .map((m) => m[1])
    .sort((a, b) => a.length - b.length);
  return alone.length ? alone[0] : null;
}

// files: [{path, bytes}], paths relative to what was opened, with "/" between folders;
// prelude: command lines run before the boot.
function openGhost(files, title, prelude) {
  const paths = files.map((f) => f.path);
  const top = ghostTop(paths);
  if (top === null) {
    notice(say('noFiles'), true);
    return null;
  }
  if (!mayDiscard()) return null;
  const fs = page.module.FS;
  const root = '/ghosts/' + ++page.opened + '/';
  for (const f of files) {
    const path = root + f.path;
    mkdirs(fs, path.slice(0, path.lastIndexOf('/')));
    fs.writeFile(path, f.bytes);
  }
  return openTop(root + top, title, prelude);
}

// Edits not downloaded are lost only when the author says so.
function mayDiscard() {
  keepEdits();
  if (page.changed.size && !confirm(say('discard', [...page.changed].join(', ')))) return false;
  page.changed.clear();
  return true;
}

// A new ghost as rokusho new makes it, in the page's language.
function openNew() {
  if (!page.handle || !mayDiscard()) return null;
  const top = '/ghosts/' + ++page.opened + '/hana';
  const made = call('new', top, page.lang);
  if (!made.ok) {
    notice(made.error, true);
    return null;
  }
  return openTop(top + '/', say('newGhost'), '');
}

// top: the ghost's top folder in the module's file system, ending with "/".
function openTop(top, title, prelude) {
  page.top = top;
  page.master = isDirectory(page.top + 'ghost/master') ? page.top + 'ghost/master/' : page.top;
  $('log').textContent = '';
  const answer = call('open', page.top, prelude || '');
  takeFindings(answer);
  showAnswer(answer, '(boot) OnBoot');
  if (answer.ok) {
    $('ghost-name').textContent = answer.name;
    notice(say('opened', title || answer.name));
  }
  listFiles();
  return answer;
}

function listFiles() {
  const fs = page.module.FS;
  const names = fs.readdir(page.master)
    .filter((n) => EDITABLE.test(n) && !STATE_FILES.includes(n) && !isDirectory(page.master + n))
    .sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0));
  const select = $('files');
  select.textContent = '';
  for (const n of names) select.append(new Option(n, n));
  page.file = '';
  showFile(names.length ? names[0] : '');
}

// The dictionaries first, then the lists, then the rest.
function rank(name) {
  return /^ai/i.test(name) ? 0 : /\.lst$/i.test(name) ? 1 : 2;
}

function showFile(name) {
  if (!keepEdits()) {
    $('files').value = page.file;
    return;
  }
  page.file = name;
  $('files').value = name;
  const answer = name ? call('read', page.master + name) : { ok: true, text: '' };
  $('text').value = answer.ok ? answer.text : '';
  page.edited = false;
  drawGutter();
}

// The line numbers beside the editor; a line with findings of the file shown is marked by
// the worst of them and names them when pointed at.
const SEVERITY_ORDER = ['note', 'warning', 'error'];
function drawGutter() {
  const gutter = $('gutter');
  const found = page.findings && !page.lintError ? page.findings[page.lang] : [];
  const marks = new Map();
  for (const f of found) {
    if (f.file !== page.file || !f.line) continue;
    const mark = marks.get(f.line) || { severity: 'note', messages: [] };
    if (SEVERITY_ORDER.indexOf(f.severity) > SEVERITY_ORDER.indexOf(mark.severity)) mark.severity = f.severity;
    mark.messages.push(f.message + ' [' + f.code + ']');
    marks.set(f.line, mark);
  }
  // The unmarked numbers go in as runs of text, so that a long file costs few nodes.
  gutter.textContent = '';
  const count = lineCount();
  let run = '';
  for (let line = 1; line <= count; line++) {
    const mark = marks.get(line);
    const end = line < count ? '\n' : '';
    if (!mark) {
      run += line + end;
      continue;
    }
    if (run) gutter.append(run);
    const number = node('span', mark.severity, String(line));
    number.dataset.line = line;
    number.title = mark.messages.join('\n');
    gutter.append(number);
    run = end;
  }
  if (run) gutter.append(run);
  page.gutterLines = count;
  gutter.scrollTop = $('text').scrollTop;
}

function lineCount() {
  const text = $('text').value;
  let count = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

// The editor's text goes into the module's file, in the file's own encoding.
// false when the module refused it (a character the file's character set cannot hold): the
// edit then stays in the editor, still to be kept.
function keepEdits() {
  if (!page.file || !page.edited) return true;
  const answer = call('write', page.master + page.file, $('text').value);
  if (!answer.ok) {
    showError(answer.error);
    return false;
  }
  page.edited = false;
  return true;
}

function readFolder(fileList) {
  const reads = Array.from(fileList).map((f) =>
    f.arrayBuffer().then((b) => ({ path: f.webkitRelativePath || f.name, bytes: new Uint8Array(b) })));
  return Promise.all(reads).then((files) => openGhost(files, fileList[0] && fileList[0].webkitRelativePath.split('/')[0]));
}

// The files under a dropped folder's entry, named from the folder as the folder button names
// them ("hana/ghost/master/ai.txt").
function entryFiles(entry, prefix) {
  if (entry.isFile) {
    return new Promise((resolve, reject) => entry.file(resolve, reject))
      .then((f) => f.arrayBuffer())
      .then((b) => [{ path: prefix + entry.name, bytes: new Uint8Array(b) }]);
  }
  const reader = entry.createReader();
  const children = [];
  // A folder's entries come a batch at a time, until a batch is empty.
  const more = () => new Promise((resolve, reject) => reader.readEntries(resolve, reject)).then((batch) => {
    if (batch.length) {
      children.push(...batch);
      return more();
    }
    const under = prefix + entry.name + '/';
    return Promise.all(children.map((child) => entryFiles(child, under))).then((lists) => lists.flat());
  });
  return more();
}

function openNar(bytes, title) {
  let entries;
  try {
    entries = fflate.unzipSync(bytes);
  } catch (e) {
    notice(say('notZip', e.message), true);
    return null;
  }
  const files = Object.keys(entries)
    .filter((name) => !name.endsWith('/'))
    .map((name) => ({ path: name.replace(/\\/g, '/'), bytes: entries[name] }));
  return openGhost(files, title);
}

// sample.js holds the sample as base64: a page opened as a file cannot fetch sample.nar.
function openSample() {
  const bytes = Uint8Array.from(atob(ROKUSHO_SAMPLE_NAR), (c) => c.charCodeAt(0));
  return Promise.resolve(openNar(bytes, say('sample')));
}

// A manual's example: #example= its files and script, as manual.py writes the link.
function openExample(encoded) {
  const json = new TextDecoder().decode(
    Uint8Array.from(atob(encoded.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0)));
  const example = JSON.parse(json);
  // Files the manual writes in Shift_JIS go through the module, which encodes them so.
  const fs = page.module.FS;
  const scratch = '/examples/' + page.opened + '/';
  const files = example.files.map((f) => {
    const path = scratch + f.path;
    mkdirs(fs, path.slice(0, path.lastIndexOf('/')));
    if (f.sjis) call('write', path, f.text);
    else fs.writeFile(path, f.text);
    return { path: f.path, bytes: fs.readFile(path) };
  });
  // The script's leading time and seed lines come before the boot, as rokusho run takes them.
  const lines = example.script.split('\n');
  let first = 0;
  while (first < lines.length && /^\s*((time|seed)\s|#|$)/.test(lines[first])) ++first;
  const answer = openGhost(files, say('tryIt', example.name), lines.slice(0, first).join('\n'));
  if (answer && answer.ok) {
    for (let i = first; i < lines.length; ++i) {
      const line = lines[i].trim();
      if (line === '' || line.startsWith('#')) continue;
      if (line !== 'raw') {
        send(line);
        continue;
      }
      // A raw request runs to the next empty line.
      const end = lines.findIndex((l, j) => j > i && l.trim() === '');
      const last = end < 0 ? lines.length : end;
      send(lines.slice(i, last).join('\n'));
      i = last;
    }
  }
  document.body.dataset.example = 'done';
}

// ---- the conversation ----

function node(tag, className, text) {
  const n = document.createElement(tag);
  if (className) n.className = className;
  if (text !== undefined) n.textContent = text;
  return n;
}

function logLine(n) {
  $('log').append(n);
  $('log').scrollTop = $('log').scrollHeight;
}

function showError(text) {
  logLine(node('div', 'error', text));
}

function balloon(part) {
  const b = node('div', 'balloon scope-' + Math.min(part.scope, 2));
  b.dataset.scope = part.scope;
  b.append(node('span', 'speaker', part.speaker));
  for (const piece of part.pieces) {
    if (piece.kind === 'text') {
      b.append(document.createTextNode(piece.text));
    } else if (piece.kind === 'surface') {
      const s = node('span', 'surface', say('surface') + ' ' + piece.text);
      s.dataset.surface = piece.text;
      b.append(s);
    } else if (piece.kind === 'break') {
      b.append(document.createElement('br'));
    } else if (piece.kind === 'choice') {
      const button = node('button', 'choice', piece.text);
      button.dataset.id = piece.id;
      button.title = piece.id;
      button.addEventListener('click', () => choose(piece.id, piece.text));
      b.append(button);
    } else {
      b.append(node('span', 'mark', piece.text));
    }
  }
  return b;
}

function statusText(reply) {
  // The module says what a status means, in the page's language.
  return '(' + reply.status + ')' + (reply.meaning ? ' ' + reply.meaning : '');
}

function showAnswer(answer, sent) {
  if (sent !== undefined) logLine(node('div', 'sent', '> ' + sent));
  if (!answer.ok) {
    showError(answer.error);
    return;
  }
  let drawn = false;
  for (const reply of answer.replies || []) {
    const block = node('div', 'reply');
    if (reply.when) block.append(node('div', 'when', '[' + reply.when + ']'));
    if (reply.to) block.append(node('div', 'status', '(to ' + reply.to + ')'));
    for (const part of reply.parts) block.append(balloon(part));
    if (reply.status && !reply.status.startsWith('200')) block.append(node('div', 'status', statusText(reply)));
    drawn = drawn || reply.parts.length > 0 || !reply.status.startsWith('200');
    logLine(block);
  }
  if (!drawn && answer.output) logLine(node('pre', 'output', answer.output));
  else if (!drawn && /^(minutes|tick)\b/.test(sent || '')) logLine(node('div', 'status', say('quiet')));
}

function ready() {
  if (page.handle && page.top) return true;
  notice(say('noGhost'), true);
  return false;
}

function send(line) {
  if (!ready()) return null;
  const answer = call('command', line);
  showAnswer(answer, line);
  return answer;
}

function choose(id, title) {
  if (!ready()) return;
  showAnswer(call('choose', id), say('choose', title) + ' → OnChoiceSelect ' + id);
}

// A reference with a blank or nothing in it is quoted, as the command language reads it.
function quoted(word) {
  return word === '' || /\s/.test(word) ? '"' + word + '"' : word;
}

// ---- lint ----

function takeFindings(answer) {
  page.findings = answer.findings || null;
  page.lintError = answer.lint_error || '';
  showFindings();
}

function showFindings() {
  drawGutter();
  const list = $('findings');
  list.textContent = '';
  const summary = $('lint-summary');
  if (page.lintError) {
    summary.textContent = say('lintFailed', page.lintError);
    return;
  }
  if (!page.findings) {
    summary.textContent = '';
    return;
  }
  const found = page.findings[page.lang];
  const count = (s) => found.filter((f) => f.severity === s).length;
  summary.textContent = found.length
    ? say('counts', count('error'), count('warning'), count('note'))
    : say('noFindings');
  for (const f of found) {
    const item = node('li', f.severity);
    item.dataset.code = f.code;
    const where = f.file + (f.line ? ':' + f.line : '') + (f.column ? ':' + f.column : '');
    item.append(node('span', 'where', where + ' '), node('strong', '', (TEXTS[page.lang].severity[f.severity] || f.severity) + ': '),
      document.createTextNode(f.message + ' [' + f.code + ']'));
    if (f.hint) item.append(node('div', 'hint', f.hint));
    item.addEventListener('click', () => goTo(f));
    list.append(item);
  }
}

// Shows the finding's line in the editor.
function goTo(finding) {
  if (!finding.line || !Array.from($('files').options).some((o) => o.value === finding.file)) return;
  if (finding.file !== page.file) showFile(finding.file);
  const area = $('text');
  const lines = area.value.split('\n');
  const start = lines.slice(0, finding.line - 1).reduce((n, l) => n + l.length + 1, 0);
  area.focus();
  area.setSelectionRange(start, start + (lines[finding.line - 1] || '').length);
  const lineHeight = area.scrollHeight / Math.max(lines.length, 1);
  area.scrollTop = Math.max(0, (finding.line - 3) * lineHeight);
}

// The edited file as the ghost's folder holds it, for the author to put back: the page writes
// nothing to the disk by itself.
function download() {
  if (!ready() || !page.file || !keepEdits()) return;
  page.changed.delete(page.file);
  const blob = new Blob([page.module.FS.readFile(page.master + page.file)]);
  const link = node('a');
  link.href = URL.createObjectURL(blob);
  link.download = page.file;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function applyEdits() {
  if (!ready()) return;
  page.edited = true;
  if (!keepEdits()) return;
  const answer = call('reload');
  takeFindings(answer);
  showAnswer(answer, 'reload');
}

// ---- wiring ----

function wire() {
  $('lang').addEventListener('change', () => {
    page.lang = $('lang').value;
    localStorage.setItem('rokusho-playground-lang', page.lang);
    if (page.api) call('language', page.lang);
    showTexts();
  });
  $('sample').addEventListener('click', openSample);
  $('new').addEventListener('click', openNew);
  $('folder').addEventListener('change', (e) => readFolder(e.target.files));
  $('nar').addEventListener('change', (e) => {
    const file = e.target.files[0];
    if (file) file.arrayBuffer().then((b) => openNar(new Uint8Array(b), file.name));
  });
  $('files').addEventListener('change', () => showFile($('files').value));
  $('text').addEventListener('input', () => {
    page.edited = true;
    page.changed.add(page.file);
    // The marks stand until the next lint; only the numbers follow the typing.
    if (lineCount() !== page.gutterLines) drawGutter();
  });
  $('text').addEventListener('scroll', () => {
    $('gutter').scrollTop = $('text').scrollTop;
  });
  $('apply').addEventListener('click', applyEdits);
  $('download').addEventListener('click', download);
  const form = (id, line) => $(id).addEventListener('submit', (e) => {
    e.preventDefault();
    const text = line();
    if (text) send(text);
  });
  form('event-form', () => {
    const name = $('event').value.trim();
    if (!name) return '';
    const refs = $('refs').value.trim();
    return (name.startsWith('On') ? name : 'event ' + name) + (refs ? ' ' + refs.split(/\s+/).map(quoted).join(' ') : '');
  });
  form('say-form', () => ($('say').value.trim() ? 'say ' + $('say').value.trim() : ''));
  form('teach-form', () => {
    const word = $('teach').value.trim();
    const cls = $('teach-class').value.trim();
    return word ? 'teach ' + quoted(word) + (cls ? ' ' + quoted(cls) : '') : '';
  });
  form('minutes-form', () => 'minutes ' + $('minutes').value);
  form('command-form', () => $('command').value.trim());
  $('explain').addEventListener('click', () => {
    if (!ready()) return;
    const text = call('explain').explanation;
    $('explanation').hidden = false;
    $('explanation').textContent = text || say('noExplanation');
  });
  $('clear').addEventListener('click', () => {
    $('log').textContent = '';
    $('explanation').hidden = true;
  });
  // A .nar or a ghost's folder dropped anywhere on the page opens.
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    if (!page.handle) return;
    // The entry is to be taken now: the drop's items are gone once the handler returns.
    const item = e.dataTransfer.items && e.dataTransfer.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    if (entry && entry.isDirectory) {
      entryFiles(entry, '')
        .then((files) => openGhost(files, entry.name))
        .catch((error) => notice(String(error), true));
      return;
    }
    const file = e.dataTransfer.files[0];
    if (file) file.arrayBuffer().then((b) => openNar(new Uint8Array(b), file.name));
  });
  // Leaving the page loses what was not downloaded: the browser asks first.
  window.addEventListener('beforeunload', (e) => {
    keepEdits();
    if (!page.changed.size) return;
    e.preventDefault();
    e.returnValue = '';
  });
}

page.lang = chooseLanguage();
showTexts();
wire();
startModule().then(() => {
  const example = location.hash.match(/^#example=([A-Za-z0-9_-]+)/);
  if (example) openExample(example[1]);
}).catch((e) => notice(String(e), true));
