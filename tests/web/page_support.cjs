// What the page's test and bench share: Debian's chromium, and the game server serving
// the page and its API from one origin (`mirelux-server --web`).
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

// Chromium from $MIRELUX_CHROMIUM or PATH; users' browsers may live elsewhere than Debian's.
function findChromium() {
  if (process.env.MIRELUX_CHROMIUM) return process.env.MIRELUX_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set MIRELUX_CHROMIUM)');
}

// Without these, Chromium keeps trying to reach the outside; playwright adds --no-sandbox.
function chromiumArgs() {
  return ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
          '--disable-sync', '--disable-quic'];
}

// The game server on a free port of the loopback, serving the site folder; resolves with
// the address it prints.
async function startServer(program, site, dir) {
  const help = execFileSync(program, ['--help'], {encoding: 'utf8'});
  const servesPage = help.includes('--web');
  const cmd = ['--bind', '127.0.0.1', '--port', '0', '--db', path.join(dir, 'server.db')];
  if (servesPage) cmd.push('--web', site);
  const child = spawn(program, cmd, {stdio: ['ignore', 'pipe', 'pipe']});
  let said = '';
  child.stderr.on('data', (d) => { said += d; });
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (d) => {
      seen += d;
      const m = seen.match(/listening on (http:\/\/[^/\s]+\/)/);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error('mirelux-server ended with ' + code + ': ' + seen + said)));
    setTimeout(() => reject(new Error('mirelux-server did not say where it listens: ' + seen + said)), 10000);
  });
  return {child, url, servesPage};
}

module.exports = {findChromium, chromiumArgs, startServer};
