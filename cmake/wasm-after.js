  this.Module = Module;
  this.FS = FS;
  this.PATH = typeof PATH !== 'undefined' ? PATH : undefined;
  this.ERRNO_CODES = typeof ERRNO_CODES !== 'undefined' ? ERRNO_CODES : undefined;
  this.NODEFS = FS.filesystems && FS.filesystems.NODEFS;
  // Emscripten's code makes Module the file's exports under Node.js; the file exports the
  // constructor, for every later require too.
  if (typeof module === 'object' && module && module.exports === Module) module.exports = Rokusho;
};
if (typeof module === 'object' && module && module.exports) module.exports = Rokusho;
