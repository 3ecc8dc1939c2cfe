// The Rokusho extension: starts `rokusho lsp` for the dictionaries of the ghost in the
// workspace and leaves the rest to the language client.
const fs = require('fs');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

// The setting, else the tool bundled with the extension on Windows, else rokusho on the PATH.
function serverCommand(context) {
  const setting = vscode.workspace.getConfiguration('rokusho').get('path');
  if (setting) return setting;
  if (process.platform === 'win32') {
    const bundled = context.asAbsolutePath(path.join('bin', 'rokusho.exe'));
    if (fs.existsSync(bundled)) return bundled;
    return 'rokusho.exe';
  }
  return 'rokusho';
}

function activate(context) {
  const server = { command: serverCommand(context), args: ['lsp'] };
  client = new LanguageClient('rokusho', 'Rokusho', server, {
    documentSelector: [{ scheme: 'file', language: 'rokusho' }],
    // The whole ghost is checked: a file saved or added outside the editor counts too.
    synchronize: {
      fileEvents: vscode.workspace.createFileSystemWatcher(
        '**/{ai*.txt,ai*.dtx,ice*.lst,ice*.dtx,descript.txt}'),
    },
  });
  client.start().catch((error) => {
    vscode.window.showErrorMessage(
      `Rokusho: cannot start "${server.command} lsp" (${error.message}); set rokusho.path`);
  });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
