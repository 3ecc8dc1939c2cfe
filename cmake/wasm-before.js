// rokusho.js: the Rokusho engine as a WebAssembly module (rokusho.wasm beside it), in the web
// hosts' convention: `new Rokusho()` exposes `Module` and `FS` (and `NODEFS` under Node.js),
// and Module exports load, request and unload. An object given to the constructor is the
// Module's settings (for example wasmBinary, the module's bytes, in a page).
var Rokusho = function (moduleSettings) {
  var Module = moduleSettings || {};
