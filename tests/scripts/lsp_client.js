// An editor's session with `rokusho lsp` through the protocol's own client library
// (vscode-languageserver-protocol, as the VS Code extension carries it).
//   node lsp_client.js NODE_MODULES ROKUSHO GHOST_COPY [--wine]
// GHOST_COPY is a copy of tests/fixtures/lsp-ghost. Prints FAIL lines and exits 1 on a failed
// check. With --wine, ROKUSHO is rokusho.exe run under wine, and files are named as a Windows
// client under wine names them (file:///z%3A/...).
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');

const [modules, rokusho, ghost, mode] = process.argv.slice(2);
const wine = mode === '--wine';
const fileUri = (p) => {
  const href = pathToFileURL(p).href;
  return wine ? 'file:///z%3A' + href.slice('file://'.length) : href;
};
const rpc = require(path.join(modules, 'vscode-languageserver-protocol', 'node'));

let failed = false;
function check(ok, what, got) {
  if (ok) return;
  failed = true;
  console.log(`FAIL: ${what}`);
  if (got !== undefined) console.log(`  got: ${JSON.stringify(got)}`);
}

const master = path.join(ghost, 'ghost', 'master');
const aiPath = path.join(master, 'ai.txt');
const ai = fileUri(aiPath);
const words = fileUri(path.join(master, 'ai_words.txt'));
const text = new TextDecoder('shift_jis').decode(fs.readFileSync(aiPath)).replace(/\r\n/g, '\n');

const server = wine
  ? spawn('wine', [rokusho, 'lsp'], { cwd: ghost, stdio: ['pipe', 'pipe', 'ignore'] })
  : spawn(rokusho, ['lsp'], { cwd: ghost, stdio: ['pipe', 'pipe', 'ignore'] });
const connection = rpc.createProtocolConnection(
  new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
const published = new Map();
let waiting = null;
connection.onNotification(rpc.PublishDiagnosticsNotification.type, (params) => {
  published.set(params.uri, params.diagnostics);
  if (waiting && waiting.uri === params.uri) {
    waiting.resolve(params.diagnostics);
    waiting = null;
  }
});
connection.listen();
const diagnosticsOf = (uri) => new Promise((resolve) => { waiting = { uri, resolve }; });

async function session() {
  const init = await connection.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: fileUri(ghost), locale: 'en', capabilities: {},
  });
  check(init.capabilities.textDocumentSync.change === rpc.TextDocumentSyncKind.Incremental,
    'incremental sync', init.capabilities);
  await connection.sendNotification(rpc.InitializedNotification.type, {});
  const first = diagnosticsOf(ai);
  await connection.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
    textDocument: { uri: ai, languageId: 'rokusho', version: 1, text },
  });
  const found = await first;
  check(JSON.stringify(found.map((d) => d.code).sort()) === '["unknown-event","unknown-slot"]',
    'the findings of the Shift_JIS file', found);
  const event = found.find((d) => d.code === 'unknown-event');
  const actions = await connection.sendRequest(rpc.CodeActionRequest.type, {
    textDocument: { uri: ai }, range: event.range, context: { diagnostics: [event] },
  });
  const edit = actions[0].edit.changes[ai][0];
  check(edit.newText === 'OnMouseDoubleClick', 'the quick fix', actions);
  const fixed = diagnosticsOf(ai);
  await connection.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: { uri: ai, version: 2 }, contentChanges: [{ range: edit.range, text: edit.newText }],
  });
  check(JSON.stringify((await fixed).map((d) => d.code)) === '["unknown-slot"]', 'the fix clears');
  const line = text.split('\n')[1];
  const at = { textDocument: { uri: ai }, position: { line: 1, character: line.indexOf('%ms') + 1 } };
  const hover = await connection.sendRequest(rpc.HoverRequest.type, at);
  check(hover.contents.value.includes('2 entries'), 'hover on %ms', hover);
  const completion = await connection.sendRequest(rpc.CompletionRequest.type, at);
  check(completion.items.some((i) => i.label === '%hour'), 'completion after %');
  const definition = await connection.sendRequest(rpc.DefinitionRequest.type, at);
  check(definition.length === 1 && definition[0].uri === words, 'definition of %ms', definition);
  check(published.has(words), 'the findings of the file not opened');
  await connection.sendRequest(rpc.ShutdownRequest.type);
  const exited = new Promise((resolve) => server.on('exit', resolve));
  await connection.sendNotification(rpc.ExitNotification.type);
  check((await exited) === 0, 'exit after shutdown');
}

const timer = setTimeout(() => { console.log('FAIL: the session did not end'); process.exit(1); }, 60000);
session().then(() => {
  clearTimeout(timer);
  connection.dispose();
  process.exit(failed ? 1 : 0);
}, (error) => {
  console.log(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
