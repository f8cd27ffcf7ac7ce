// The reward clip's player in the page (Module.wobblebusClips, driven by the game's video
// backend): links to the video service in the service's embedded player (its IFrame Player
// API), video files in an HTML video element. The player lies beneath the canvas and takes no
// pointer at all; the game cuts a see-through window into its frame where the clip's image is,
// so its buttons stay above the clip and every touch goes to the game. The game says where the
// window is (in CSS pixels) and follows resizes; it learns from state() when the clip really
// plays (the begin notice) or failed. A hidden page holds the clip still.
//
// ES5, as page.js.
(function () {
  'use strict';

  var API = 'https://www.youtube.com/iframe_api';
  var EMBED = 'https://www.youtube.com/embed/';
  var SERVICE_HOSTS = ['youtu.be', 'youtube.com', 'www.youtube.com', 'm.youtube.com', 'music.youtube.com'];
  var VIDEO_ID = /^[A-Za-z0-9_-]{6,32}$/;
  var PLAYING = 1, ENDED = 0;  // the IFrame API's player states

  var serial = 0;
  var clip = null;       // the current play: { id, kind, element, player, began, failed, why, held, ... }
  var box = null;        // the page's layer for the player, made on the first play
  var apiState = 'none'; // none, loading, ready, failed
  var apiWaiting = [];   // plays waiting for the API

  function describe(e) {
    if (e && typeof e.message === 'string' && e.message) return e.message;
    return String(e);
  }

  function layer() {
    if (box) return box;
    box = document.createElement('div');
    box.id = 'clip';
    box.setAttribute('aria-hidden', 'true');
    document.body.insertBefore(box, document.body.firstChild);
    return box;
  }

  function canvas() { return document.getElementById('canvas'); }

  function fail(c, why) {
    if (!c || c.failed) return;
    c.failed = true;
    c.why = why;
    console.warn('clip: ' + why);
  }

  function begin(c) {
    if (!c || c.began || c.failed || c !== clip) return;
    c.began = true;
    console.log('clip: playing');
  }

  // The service's clip id from its share or watch link; null for anything else.
  function serviceId(link) {
    var url;
    try { url = new URL(link); } catch (e) { return null; }
    if (url.protocol !== 'https:' && url.protocol !== 'http:') return null;
    var host = url.hostname.toLowerCase();
    if (SERVICE_HOSTS.indexOf(host) < 0 || url.port || url.username) return null;
    var parts = url.pathname.split('/');
    var id = null;
    if (host === 'youtu.be') id = parts[1];
    else if (parts[1] === 'watch') id = url.searchParams.get('v');
    else if (parts[1] === 'embed' || parts[1] === 'shorts' || parts[1] === 'live') id = parts[2];
    return id && VIDEO_ID.test(id) ? id : null;
  }

  // The embedded player's address: from the start second, no related clips of other channels,
  // no keyboard, full screen button or controls, inline on phones, its API on for this page.
  function embedAddress(id, start) {
    var params = [
      'autoplay=1', 'start=' + Math.max(0, Math.floor(start)), 'rel=0', 'controls=0', 'disablekb=1', 'fs=0',
      'playsinline=1', 'modestbranding=1', 'iv_load_policy=3', 'cc_load_policy=0', 'enablejsapi=1',
      'origin=' + encodeURIComponent(window.location.origin)
    ];
    return EMBED + encodeURIComponent(id) + '?' + params.join('&');
  }

  function loadApi(ready) {
    if (apiState === 'ready') return ready(true);
    if (apiState === 'failed') return ready(false);
    apiWaiting.push(ready);
    if (apiState === 'loading') return;
    apiState = 'loading';
    var before = window.onYouTubeIframeAPIReady;
    window.onYouTubeIframeAPIReady = function () {
      if (typeof before === 'function') before();
      apiState = 'ready';
      var waiting = apiWaiting;
      apiWaiting = [];
      waiting.forEach(function (f) { f(true); });
    };
    var script = document.createElement('script');
    script.src = API;
    script.async = true;
    script.onerror = function () {
      apiState = 'failed';
      var waiting = apiWaiting;
      apiWaiting = [];
      waiting.forEach(function (f) { f(false); });
    };
    document.head.appendChild(script);
  }

  function startStream(c, link, start) {
    var id = serviceId(link);
    if (!id) return fail(c, 'not a link to a clip of the video service: ' + link);
    var frame = document.createElement('iframe');
    frame.src = embedAddress(id, start);
    frame.setAttribute('allow', 'autoplay; encrypted-media');
    frame.setAttribute('tabindex', '-1');
    frame.setAttribute('title', '');
    frame.setAttribute('frameborder', '0');
    c.element = frame;
    layer().appendChild(frame);
    loadApi(function (ok) {
      if (c !== clip) return;
      if (!ok || !window.YT || typeof window.YT.Player !== 'function') return fail(c, 'the video service\'s player did not load');
      var states = window.YT.PlayerState || {};
      var playing = typeof states.PLAYING === 'number' ? states.PLAYING : PLAYING;
      var ended = typeof states.ENDED === 'number' ? states.ENDED : ENDED;
      try {
        c.player = new window.YT.Player(frame, {
          events: {
            onReady: function () {
              if (c !== clip) return;
              apply(c);
            },
            onStateChange: function (e) {
              if (c !== clip) return;
              if (e.data === playing && !c.held) begin(c);
              else if (e.data === ended && !c.began) fail(c, 'the clip ended before it began');
            },
            onError: function (e) {
              if (c !== clip) return;
              fail(c, 'the video service cannot play the clip (error ' + (e && e.data) + ')');
            }
          }
        });
      } catch (e) {
        fail(c, 'the video service\'s player: ' + describe(e));
      }
    });
  }

  function startVideo(c, url, start) {
    var v = document.createElement('video');
    v.setAttribute('playsinline', '');
    v.setAttribute('webkit-playsinline', '');
    v.setAttribute('disablepictureinpicture', '');
    v.setAttribute('tabindex', '-1');
    v.playsInline = true;
    v.controls = false;
    v.preload = 'auto';
    v.volume = c.volume;
    v.addEventListener('loadedmetadata', function () {
      if (start > 0 && start < v.duration) {
        try { v.currentTime = start; } catch (e) { /* plays from the start */ }
      }
    }, false);
    v.addEventListener('playing', function () { if (!c.held && !document.hidden) begin(c); }, false);
    v.addEventListener('ended', function () { if (!c.began) fail(c, 'the clip ended before it began'); }, false);
    v.addEventListener('error', function () {
      var code = v.error ? v.error.code : 0;
      fail(c, 'the video cannot be played (' + (['', 'aborted', 'network error', 'cannot be decoded', 'not a video the browser plays'][code] || 'error') + '): ' + url);
    }, false);
    c.element = v;
    layer().appendChild(v);
    v.src = url;
    apply(c);
  }

  // Plays or pauses as the game and the page want, at the game's volume.
  function apply(c) {
    var go = !c.held && !document.hidden;
    if (c.player) {
      try {
        if (typeof c.player.setVolume === 'function') c.player.setVolume(Math.round(c.volume * 100));
        if (go && typeof c.player.playVideo === 'function') c.player.playVideo();
        if (!go && typeof c.player.pauseVideo === 'function') c.player.pauseVideo();
      } catch (e) {
        console.warn('clip: ' + describe(e));
      }
      return;
    }
    var v = c.element;
    if (!v || v.tagName !== 'VIDEO') return;
    v.volume = c.volume;
    if (!go) {
      v.pause();
      return;
    }
    var asked = v.play();
    if (!asked || !asked.then) return;
    asked.then(null, function (e) {
      if (c !== clip || !e || e.name !== 'NotAllowedError' || v.muted) return;
      // No tap has unlocked the sound yet: the browser plays muted clips only.
      v.muted = true;
      console.log('clip: playing without sound until a tap');
      v.play().then(null, function (e2) { if (c === clip && e2 && e2.name !== 'AbortError') fail(c, 'the browser does not play the clip: ' + describe(e2)); });
    });
  }

  function unmuteAfterTap() {
    if (clip && clip.element && clip.element.tagName === 'VIDEO' && clip.element.muted) clip.element.muted = false;
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unmuteAfterTap, { capture: true, passive: true });
  });

  function siteAddress(path) {
    // A file: link in the browser names a file of the site (clips shipped with it).
    var relative = String(path).replace(/^\/+/, '');
    return new URL(encodeURI(relative), document.baseURI).href;
  }

  function webAddress(link) {
    var url = new URL(link);
    if (url.protocol !== 'https:' && url.protocol !== 'http:') throw new Error('not a web address');
    return url.href;
  }

  function stopCurrent() {
    var c = clip;
    if (!c) return;
    clip = null;
    if (c.player && typeof c.player.destroy === 'function') {
      try { c.player.destroy(); } catch (e) { /* the frame goes below in any case */ }
    }
    if (c.element) {
      if (c.element.tagName === 'VIDEO') {
        c.element.pause();
        c.element.removeAttribute('src');
        try { c.element.load(); } catch (e) { /* nothing more to free */ }
      }
      if (c.element.parentNode) c.element.parentNode.removeChild(c.element);
    }
    var cv = canvas();
    if (cv) cv.classList.remove('clip-beneath');
    if (box) box.style.display = 'none';
  }

  var api = {
    // kind: 'stream' (the video service), 'file' (a video file on the web), 'site' (a file of
    // the site). Returns the play's number.
    play: function (kind, target, start, held, volume) {
      stopCurrent();
      var c = { id: ++serial, kind: kind, began: false, failed: false, why: '', held: !!held,
                volume: Math.max(0, Math.min(1, Number(volume) || 0)), element: null, player: null };
      clip = c;
      var l = layer();
      l.style.display = 'block';
      var cv = canvas();
      if (cv) cv.classList.add('clip-beneath');
      start = Number(start) > 0 ? Number(start) : 0;
      try {
        if (kind === 'stream') startStream(c, target, start);
        else if (kind === 'file') startVideo(c, webAddress(target), start);
        else if (kind === 'site') startVideo(c, siteAddress(target), start);
        else fail(c, 'no player for ' + kind);
      } catch (e) {
        fail(c, 'cannot play ' + target + ': ' + describe(e));
      }
      console.log('clip: ' + kind + ' ' + target + ' from ' + start + ' s');
      return c.id;
    },
    stop: function (id) {
      if (clip && clip.id === id) stopCurrent();
    },
    hold: function (id, held) {
      if (!clip || clip.id !== id) return;
      clip.held = !!held;
      apply(clip);
    },
    volume: function (id, volume) {
      if (!clip || clip.id !== id) return;
      clip.volume = Math.max(0, Math.min(1, Number(volume) || 0));
      apply(clip);
    },
    place: function (id, x, y, w, h) {
      if (!clip || clip.id !== id || !box) return;
      box.style.left = x + 'px';
      box.style.top = y + 'px';
      box.style.width = Math.max(0, w) + 'px';
      box.style.height = Math.max(0, h) + 'px';
    },
    state: function (id) {
      if (!clip || clip.id !== id) return { began: false, failed: true, why: 'the clip was stopped' };
      return { began: clip.began, failed: clip.failed, why: clip.why };
    },
    // For the tests: the embedded player's address the page would build.
    embedAddress: embedAddress,
    serviceId: serviceId
  };

  // A hidden page holds the clip at once (the game hears of it only at its next frame).
  document.addEventListener('visibilitychange', function () {
    if (clip) apply(clip);
  }, false);

  // The game reaches it as Module.wobblebusClips (page.js makes Module).
  window.wobblebusClips = api;
})();
