// The desktop build run beside the browser: no display, no sound card, a home of its own (so
// nothing of the user's is read or written), its trace read from a pipe as each line is written
// (the game writes it line by line) through a named pipe, with the time each line arrived.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function nativeHome() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'wobblebus-bench-native-'));
}

function peakRss(pid) {
  try {
    const m = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return m ? Number(m[1]) * 1024 : null;
  } catch {
    return null;
  }
}

// Runs `bin args`; with trace: true, adds --trace HOME/trace.fifo and collects its lines as
// { e, t } (t: ms since the start). Resolves { code, wall, lines, stdout, stderr, peakRss }.
export function runNative(bin, args, { home, trace = false, timeoutMs = 300000, children } = {}) {
  return new Promise((resolve, reject) => {
    const env = {
      ...process.env,
      SDL_VIDEODRIVER: 'dummy',
      SDL_AUDIODRIVER: 'dummy',
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_PICTURES_DIR: path.join(home, 'pictures'),
    };
    // A file descriptor handed down would be a socket (which the game cannot open by path).
    const fifo = path.join(home, 'trace.fifo');
    if (trace) {
      fs.rmSync(fifo, { force: true });
      execFileSync('mkfifo', [fifo]);
    }
    const fullArgs = trace ? [...args, '--trace', fifo] : args;
    const t0 = performance.now();
    const child = spawn(bin, fullArgs, { cwd: home, env, stdio: ['ignore', 'pipe', 'pipe'] });
    children?.add(child);
    let stdout = '', stderr = '', pending = '', hwm = null, settled = false, code = null;
    let waiting = trace ? 2 : 1; // the process, and the trace's end
    const lines = [];
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    const done = () => {
      if (--waiting === 0) finish(null);
    };
    let reader = null;
    if (trace) {
      reader = fs.createReadStream(fifo);
      reader.on('error', (e) => finish(e));
      reader.on('end', done);
      reader.on('data', (d) => {
        const t = performance.now() - t0;
        pending += d;
        let nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
          const line = pending.slice(0, nl);
          pending = pending.slice(nl + 1);
          try {
            lines.push({ e: JSON.parse(line), t });
          } catch {
            // A line that is not JSON is no event to time.
          }
        }
      });
    }
    const poll = setInterval(() => { hwm = peakRss(child.pid) ?? hwm; }, 50);
    let wall = null;
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      finish(new Error(`${path.basename(bin)} ${args.join(' ')}: no end after ${timeoutMs / 1000} s`));
    }, timeoutMs);
    const finish = (error) => {
      if (settled) return;
      settled = true;
      clearInterval(poll);
      clearTimeout(timer);
      children?.delete(child);
      reader?.destroy();
      if (error) reject(error);
      else resolve({ code, wall, lines, stdout, stderr, peakRss: hwm });
    };
    child.on('error', (e) => finish(e));
    child.on('exit', () => { wall = performance.now() - t0; });
    child.on('close', (c) => {
      code = c;
      // A game that stopped before opening its trace leaves the reader waiting for a writer:
      // one that writes nothing lets it see the end.
      if (reader && reader.bytesRead === 0) {
        try {
          fs.closeSync(fs.openSync(fifo, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK));
        } catch {
          // No reader waiting: the trace has ended already.
        }
      }
      done();
    });
  });
}
