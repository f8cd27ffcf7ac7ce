// The painting's way into the photos: where the browser can share files (phones and tablets),
// the PNG goes to the share sheet, whose "Save image" puts it where the device keeps photos;
// elsewhere the page downloads it. A share the parent cancels or the browser refuses is the
// game's own line for a failed gallery save, and the game goes on.
//
// ES5, as page.js.
(function () {
  'use strict';

  function describe(e) {
    if (e && typeof e.message === 'string' && e.message) return e.message;
    return String(e);
  }

  function shareable(file) {
    try {
      return typeof navigator.share === 'function' && typeof navigator.canShare === 'function' &&
        navigator.canShare({ files: [file] }) === true;
    } catch (e) {
      return false;
    }
  }

  // True when the share sheet took the picture (it answers later); false: download it instead.
  function share(name, bytes, path) {
    if (typeof File !== 'function') return false;
    var file;
    try {
      file = new File([bytes], name, { type: 'image/png' });
    } catch (e) {
      return false;
    }
    if (!shareable(file)) return false;
    var asked;
    try {
      asked = navigator.share({ files: [file] });
    } catch (e) {
      asked = Promise.reject(e);
    }
    Promise.resolve(asked).then(function () {
      console.log('picture: shared ' + name + ' (' + bytes.length + ' bytes)');
    }, function (e) {
      var why = e && e.name === 'AbortError' ? 'the share was cancelled' : 'the browser refused the share: ' + describe(e);
      // As the game writes a failed save: an error line with the picture's path.
      console.error('[error] cannot save ' + (path || name) + ': ' + why);
    });
    return true;
  }

  window.wobblebusPhotos = { share: share };
})();
