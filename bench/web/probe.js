// Put into the page before its own scripts (Playwright's addInitScript): records what the
// benchmark reads back afterwards, with as little work as possible while the game runs.
//   phases     the page's wobblebusState.phase changes, at performance.now()
//   raf        every animation frame's timestamp (the frame intervals)
//   longTasks  [start, duration] of each long task
//   calls      start, duration of each call into the game's frame (flat pairs)
//   events     the game's trace lines as they are written, with the work done until then
// window.__wobblebusBenchConfig (set just before) may ask for a trace in an unscripted run
// (trace: true) and for more arguments to a scripted one (scriptArgs).
(function () {
  'use strict';
  if (window.__wobblebusBench) return;
  var config = window.__wobblebusBenchConfig || {};
  var TRACE = '/out/trace.jsonl';
  var now = function () { return performance.now(); };

  var bench = {
    phases: [],
    firstFrame: null,
    runtimeAt: null,
    raf: [],
    longTasks: [],
    calls: [],
    work: 0,
    events: [],
    badLines: 0,
    hooked: { module: false, frame: false, fs: false }
  };
  window.__wobblebusBench = bench;

  // Work done inside the game's frame calls so far, the call under way included.
  var callStart = -1;
  function workNow() { return bench.work + (callStart >= 0 ? now() - callStart : 0); }

  // The first event at or after index `from` whose members all equal the pattern's; -1 if none.
  bench.find = function (pattern, from) {
    for (var i = from || 0; i < bench.events.length; ++i) {
      var e = bench.events[i].e, all = true;
      for (var k in pattern) {
        if (e[k] !== pattern[k]) { all = false; break; }
      }
      if (all) return i;
    }
    return -1;
  };

  // ---- animation frames and long tasks -------------------------------------------------------
  requestAnimationFrame(function tick(ts) {
    bench.raf.push(ts);
    requestAnimationFrame(tick);
  });
  try {
    new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (e) { bench.longTasks.push([e.startTime, e.duration]); });
    }).observe({ type: 'longtask', buffered: true });
  } catch (e) {
    bench.longTasksMissing = String(e);
  }

  // ---- the page's phase ------------------------------------------------------------------------
  function watchPhase(state) {
    if (!state || typeof state !== 'object') return;
    var phase = state.phase;
    bench.phases.push([phase, now()]);
    Object.defineProperty(state, 'phase', {
      configurable: true,
      enumerable: true,
      get: function () { return phase; },
      set: function (p) {
        phase = p;
        var t = now();
        bench.phases.push([p, t]);
        if (p === 'running' && bench.firstFrame === null) bench.firstFrame = t;
      }
    });
  }
  var state;
  Object.defineProperty(window, 'wobblebusState', {
    configurable: true,
    enumerable: true,
    get: function () { return state; },
    set: function (v) { state = v; watchPhase(v); }
  });

  // ---- the trace, line by line as the game writes it -------------------------------------------
  var decoder = new TextDecoder();
  var pending = '';
  function traced(bytes) {
    pending += decoder.decode(bytes, { stream: true });
    var nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      var line = pending.slice(0, nl);
      pending = pending.slice(nl + 1);
      try {
        bench.events.push({ e: JSON.parse(line), w: workNow(), t: now() });
      } catch (err) {
        bench.badLines++;
      }
    }
  }

  function hookFiles() {
    var fs = typeof FS === 'object' && FS ? FS : null;
    if (!fs || typeof fs.write !== 'function') return;
    var write = fs.write;
    fs.write = function (stream, buffer, offset, length) {
      var written = write.apply(this, arguments);
      if (stream && stream.path === TRACE && written > 0) traced(buffer.subarray(offset, offset + written));
      return written;
    };
    bench.hooked.fs = true;
  }

  // ---- the game's frame and its file system, through the page's Module ------------------------
  var seen = typeof WeakSet === 'function' ? new WeakSet() : null;
  function hookModule(m) {
    if (!m || typeof m !== 'object' || (seen && seen.has(m))) return;
    if (seen) seen.add(m);
    bench.hooked.module = true;
    if (Array.isArray(m.arguments)) {
      var scripted = m.arguments.indexOf('--headless') >= 0 || m.arguments.indexOf('--demo') >= 0;
      if (config.trace && !scripted && m.arguments.indexOf('--trace') < 0) m.arguments.push('--trace', TRACE);
      // What the page's address cannot say (--redraw every for a scripted run).
      if (scripted && Array.isArray(config.scriptArgs)) m.arguments.push.apply(m.arguments, config.scriptArgs);
    }
    // The glue replaces its stub of this export with the real one at the first call: an
    // accessor keeps the timing wrapper in front of whichever is current.
    var inner = m._wobblebus_page_frame;
    var timed = function () {
      var outer = callStart < 0;
      var t0 = now();
      if (outer) callStart = t0;
      try {
        return inner.apply(this, arguments);
      } finally {
        if (outer) {
          var d = now() - t0;
          bench.work += d;
          bench.calls.push(t0, d);
          callStart = -1;
        }
      }
    };
    Object.defineProperty(m, '_wobblebus_page_frame', {
      configurable: true,
      enumerable: true,
      get: function () { return inner ? timed : undefined; },
      set: function (f) { inner = f; bench.hooked.frame = true; }
    });
    // main() starts right after this: the time the files and the wasm were ready.
    var initialized = m.onRuntimeInitialized;
    m.onRuntimeInitialized = function () {
      bench.runtimeAt = now();
      if (typeof initialized === 'function') return initialized.apply(this, arguments);
    };
    var pre = m.preRun;
    m.preRun = (Array.isArray(pre) ? pre : typeof pre === 'function' ? [pre] : []).concat([hookFiles]);
  }
  var module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    enumerable: true,
    get: function () { return module; },
    set: function (v) { module = v; hookModule(v); }
  });
})();
