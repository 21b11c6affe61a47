// The browser side of the web backend: the 2D canvas, text in the game's typeface,
// Web Audio, pointer and key input, the page's visibility, and the saves' folder on
// IndexedDB. Linked with --js-library; the C++ side calls the mx_* functions.
var MireluxWeb = {
  $MX: {
    canvas: null, main: null, ctx: null, off: null, offCtx: null, scratch: null, measure: null,
    images: {}, arrived: 0, held: {count: 0, bytes: 0, peak: 0, decoded: 0}, font: 'MireluxText, MireluxCjk', audio: null,
    // The game's typeface and, for the characters it lacks, the CJK face.
    faces: [['MireluxText', 'fonts/mirelux-text.ttf'], ['MireluxCjk', 'fonts/mirelux-cjk.ttf']],
    sync: {running: false, pending: false, done: 0, failed: 0},
    setTransform: function (a, b, c, d, e, f) { MX.ctx.setTransform(a, b, c, d, e, f); },
    rgba: function (r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')'; },
    // Decodes a picture of the files when the game asks for it; once it is there (or cannot
    // be decoded) the game hears it through MX.arrived(path, ok). A picture let go while on
    // its way is dropped and not reported. Counts the bytes of the decoded pictures held
    // and their peak.
    decode: function (path) {
      if (path in MX.images) return MX.images[path] ? 2 : MX.images[path] === null ? -1 : 1;
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { return -1; }
      MX.images[path] = undefined;  // on its way
      var wanted = function () { return path in MX.images && MX.images[path] === undefined; };
      var tell = function (ok) {
        if (!MX.arrived) return;
        var n = lengthBytesUTF8(path) + 1, p = _malloc(n);
        stringToUTF8(path, p, n);
        getWasmTableEntry(MX.arrived)(p, ok ? 1 : 0);
        _free(p);
      };
      createImageBitmap(new Blob([bytes], {type: 'image/png'})).then(
          function (bitmap) {
            if (!wanted()) { bitmap.close(); return; }
            MX.images[path] = bitmap;
            MX.held.bytes += bitmap.width * bitmap.height * 4;
            MX.held.count++;
            MX.held.decoded++;
            MX.held.peak = Math.max(MX.held.peak, MX.held.bytes);
            tell(true);
          },
          function () {
            if (!wanted()) return;
            MX.images[path] = null;
            console.error('picture cannot be decoded: ' + path);
            tell(false);
          });
      return 1;
    },
    release: function (path) {
      var img = MX.images[path];
      if (img) {
        MX.held.bytes -= img.width * img.height * 4;
        MX.held.count--;
        img.close();
      }
      delete MX.images[path];
    },
    fitCss: function () {
      var w = window.innerWidth, h = window.innerHeight;
      var cssW = Math.min(w, h * 750 / 1334), cssH = cssW * 1334 / 750;
      MX.canvas.style.width = cssW + 'px';
      MX.canvas.style.height = cssH + 'px';
    },
    syncFiles: function () {
      if (MX.sync.running) { MX.sync.pending = true; return; }
      MX.sync.running = true;
      MX.sync.pending = false;
      FS.syncfs(false, function (err) {
        MX.sync.running = false;
        if (err) { MX.sync.failed++; console.error('saves could not be written to IndexedDB: ' + err); }
        else MX.sync.done++;
        if (MX.sync.pending) MX.syncFiles();
      });
    },
    unlockAudio: function () {
      if (MX.audio && MX.audio.ctx.state === 'suspended') MX.audio.ctx.resume();
    },
    audioBuffer: function (path) {
      var a = MX.audio;
      if (a.buffers[path]) return a.buffers[path];
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { return Promise.reject(e); }
      var copy = bytes.slice().buffer;
      a.buffers[path] = a.ctx.decodeAudioData(copy);
      return a.buffers[path];
    },
    startMusic: function (offset) {
      var a = MX.audio, m = a.music;
      var token = ++m.token;
      MX.audioBuffer(m.path).then(function (buffer) {
        if (token !== m.token || !m.playing) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = m.loop;
        src.connect(a.ctx.destination);
        src.start(0, offset % buffer.duration);
        m.source = src;
        m.duration = buffer.duration;
        m.startedAt = a.ctx.currentTime - offset;
      }, function () { console.error('sound cannot be decoded: ' + m.path); });
    },
    stopMusicSource: function () {
      var m = MX.audio.music;
      m.token++;
      if (m.source) { try { m.source.stop(); } catch (e) {} m.source = null; }
    }
  },

  // Startup: the tab's lock, the saves from IndexedDB and the typefaces, then the game's
  // start function. Pictures are decoded as the game asks for them (its first frame waits
  // for those of the first screen).
  mx_prepare__deps: ['$MX'],
  mx_prepare: function (dataDir, start) {
    var dir = UTF8ToString(dataDir);
    var refuse = function (text) {
      var p = document.getElementById('message');
      if (p) { p.textContent = text; p.hidden = false; }
      console.error(text);
    };
    var go = function () {
      try { FS.mkdir(dir); } catch (e) {}
      FS.mount(IDBFS, {}, dir);
      var files = new Promise(function (resolve) {
        FS.syncfs(true, function (err) {
          if (err) console.error('saves could not be read from IndexedDB: ' + err);
          resolve();
        });
      });
      var font = Promise.all(MX.faces.map(function (face) {
        return new FontFace(face[0], 'url(' + face[1] + ')').load().then(
            function (f) { document.fonts.add(f); },
            function () { console.error('typeface cannot be loaded: ' + face[1]); });
      }));
      Promise.all([files, font]).then(function () { getWasmTableEntry(start)(); });
    };
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('mirelux-game', {ifAvailable: true}, function (lock) {
        if (!lock) { refuse('Mirelux is already open in another tab or window.'); return; }
        go();
        return new Promise(function () {});  // held while the page lives
      });
    } else {
      go();
    }
  },

  // Notices from the timeline: through the service worker's registration, so that a page in
  // the background or an installed game can show them; a plain Notification otherwise.
  mx_notify: function (text) {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return 0;
    var body = UTF8ToString(text);
    var options = {body: body, icon: 'icons/icon-192.png', tag: 'mirelux-' + body};
    var plain = function () { try { new Notification('Mirelux', options); } catch (e) { console.error(e); } };
    if (navigator.serviceWorker && navigator.serviceWorker.controller) {
      navigator.serviceWorker.ready.then(function (r) { return r.showNotification('Mirelux', options); }).catch(plain);
    } else {
      plain();
    }
    return 1;
  },
  mx_ask_notices: function () {
    if (typeof Notification === 'undefined' || Notification.permission !== 'default') return;
    try { Notification.requestPermission(); } catch (e) { console.error(e); }
  },
  mx_sync_files__deps: ['$MX'],
  mx_sync_files: function () { MX.syncFiles(); },
  // 1 while a change of the saves is not yet in IndexedDB (a copy runs or is due).
  mx_files_pending__deps: ['$MX'],
  mx_files_pending: function () { return MX.sync.running || MX.sync.pending ? 1 : 0; },

  // The canvas, sized to fit the window in portrait at the screen's pixel density.
  mx_canvas_setup__deps: ['$MX'],
  mx_canvas_setup: function (sizes) {
    MX.canvas = document.getElementById('game');
    MX.fitCss();
    var dpr = window.devicePixelRatio || 1;
    var rect = MX.canvas.getBoundingClientRect();
    var w = Math.max(1, Math.round(rect.width * dpr)), h = Math.max(1, Math.round(w * 1334 / 750));
    MX.canvas.width = w;
    MX.canvas.height = h;
    MX.main = MX.canvas.getContext('2d', {alpha: false});
    MX.main.imageSmoothingQuality = 'high';
    MX.ctx = MX.main;
    MX.measure = document.createElement('canvas').getContext('2d');
    window.addEventListener('resize', MX.fitCss);
    HEAP32[sizes >> 2] = w;
    HEAP32[(sizes >> 2) + 1] = h;
  },

  mx_clear__deps: ['$MX'],
  mx_clear: function (r, g, b, a) {
    // When the first picture was drawn, in ms since the navigation (for the page's bench).
    if (!Module['mireluxFirstDraw']) Module['mireluxFirstDraw'] = performance.now();
    var c = MX.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.globalCompositeOperation = 'source-over';
    if (a < 255) c.clearRect(0, 0, c.canvas.width, c.canvas.height);
    c.fillStyle = MX.rgba(r, g, b, a);
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
  },

  // The decoded pictures the game keeps: `arrived(path, ok)` is called when one it asked
  // for is there, or cannot be decoded. The page's tests and bench read what is held
  // (mireluxPictures: {count, bytes, peak, decoded}; mireluxPicturesPeakFromNow()).
  mx_pictures_setup__deps: ['$MX'],
  mx_pictures_setup: function (arrived) {
    MX.arrived = arrived;
    Module['mireluxPictures'] = function () {
      var h = MX.held;
      return {count: h.count, bytes: h.bytes, peak: h.peak, decoded: h.decoded};
    };
    Module['mireluxPicturesPeakFromNow'] = function () { MX.held.peak = MX.held.bytes; };
  },
  // 2: decoded; 1: on its way (arrived is called when it is there); -1: no such file, or
  // it cannot be decoded.
  mx_decode_picture__deps: ['$MX'],
  mx_decode_picture: function (pathPtr) { return MX.decode(UTF8ToString(pathPtr)); },
  mx_release_picture__deps: ['$MX'],
  mx_release_picture: function (pathPtr) { MX.release(UTF8ToString(pathPtr)); },

  // A part of a picture onto a local rectangle; (ma..mf) maps local points to pixels.
  // 1 when drawn, 0 when the picture is not decoded (asked for or not).
  mx_draw_picture__deps: ['$MX'],
  mx_draw_picture: function (pathPtr, sx, sy, sw, sh, ma, mb, mc, md, me, mf, x, y, w, h, r, g, b, a) {
    var path = UTF8ToString(pathPtr);
    var img = MX.images[path];
    if (!img) return 0;
    if (sw <= 0 || sh <= 0) return 1;
    var c = MX.ctx, source = img, ox = sx, oy = sy;
    if (r !== 255 || g !== 255 || b !== 255) {
      // Tinted: multiply a copy of the part, keeping its own transparency.
      if (!MX.scratch) MX.scratch = document.createElement('canvas').getContext('2d');
      var s = MX.scratch, cw = Math.ceil(sw), ch = Math.ceil(sh);
      s.canvas.width = cw;
      s.canvas.height = ch;
      s.globalCompositeOperation = 'copy';
      s.drawImage(img, sx, sy, sw, sh, 0, 0, cw, ch);
      s.globalCompositeOperation = 'multiply';
      s.fillStyle = MX.rgba(r, g, b, 255);
      s.fillRect(0, 0, cw, ch);
      s.globalCompositeOperation = 'destination-in';
      s.drawImage(img, sx, sy, sw, sh, 0, 0, cw, ch);
      source = s.canvas; ox = 0; oy = 0; sw = cw; sh = ch;
    }
    c.setTransform(ma, mb, mc, md, me, mf);
    c.transform(1, 0, 0, -1, x, y + h);
    c.globalAlpha = a / 255;
    c.globalCompositeOperation = 'source-over';
    c.drawImage(source, ox, oy, sw, sh, 0, 0, w, h);
    return 1;
  },

  mx_fill_rect__deps: ['$MX'],
  mx_fill_rect: function (ma, mb, mc, md, me, mf, x, y, w, h, r, g, b, a) {
    var c = MX.ctx;
    c.setTransform(ma, mb, mc, md, me, mf);
    c.globalAlpha = 1;
    c.globalCompositeOperation = 'source-over';
    c.fillStyle = MX.rgba(r, g, b, a);
    c.fillRect(x, y, w, h);
  },

  // One line of text whose box has its top left at (x, top) in local points.
  mx_draw_text__deps: ['$MX'],
  mx_draw_text: function (textPtr, size, ma, mb, mc, md, me, mf, x, top, r, g, b, a) {
    var c = MX.ctx;
    c.setTransform(ma, mb, mc, md, me, mf);
    c.transform(1, 0, 0, -1, x, top);
    c.globalAlpha = 1;
    c.globalCompositeOperation = 'source-over';
    c.font = size + 'px ' + MX.font;
    c.textBaseline = 'top';
    c.textAlign = 'left';
    c.fillStyle = MX.rgba(r, g, b, a);
    c.fillText(UTF8ToString(textPtr), 0, 0);
  },

  mx_text_width__deps: ['$MX'],
  mx_text_width: function (textPtr, size) {
    var m = MX.measure;
    m.font = size + 'px ' + MX.font;
    return m.measureText(UTF8ToString(textPtr)).width;
  },

  // The distance from one line's top to the next line's.
  mx_line_skip__deps: ['$MX'],
  mx_line_skip: function (size) {
    var m = MX.measure;
    m.font = size + 'px ' + MX.font;
    var t = m.measureText('Mg');
    var skip = (t.fontBoundingBoxAscent || size * 0.8) + (t.fontBoundingBoxDescent || size * 0.2);
    return Math.ceil(skip);
  },

  mx_push_clip__deps: ['$MX'],
  mx_push_clip: function (x, y, w, h) {
    var c = MX.ctx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
  },

  mx_pop_clip__deps: ['$MX'],
  mx_pop_clip: function () { MX.ctx.restore(); },

  mx_begin_offscreen__deps: ['$MX'],
  mx_begin_offscreen: function () {
    if (!MX.off) {
      var o = document.createElement('canvas');
      o.width = MX.canvas.width;
      o.height = MX.canvas.height;
      MX.off = o;
      MX.offCtx = o.getContext('2d');
    }
    MX.ctx = MX.offCtx;
    MX.ctx.setTransform(1, 0, 0, 1, 0, 0);
    MX.ctx.clearRect(0, 0, MX.off.width, MX.off.height);
  },

  mx_end_offscreen__deps: ['$MX'],
  mx_end_offscreen: function () { MX.ctx = MX.main; },

  mx_draw_offscreen__deps: ['$MX'],
  mx_draw_offscreen: function (fx, fy, fw, fh, tx, ty, tw, th, alpha) {
    if (!MX.off || fw <= 0 || fh <= 0) return;
    var c = MX.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = alpha / 255;
    c.globalCompositeOperation = 'source-over';
    c.drawImage(MX.off, fx, fy, fw, fh, tx, ty, tw, th);
  },

  // Input: the first pointer down is the finger; Escape and the browser's back are the
  // back key; the page hidden or shown is going to the background or coming back.
  mx_input_setup__deps: ['$MX'],
  mx_input_setup: function (touch, back, visibility) {
    var canvas = MX.canvas, finger = null;
    var send = function (phase, e) {
      var r = canvas.getBoundingClientRect();
      var x = (e.clientX - r.left) * canvas.width / r.width, y = (e.clientY - r.top) * canvas.height / r.height;
      getWasmTableEntry(touch)(phase, x, y);
    };
    canvas.style.touchAction = 'none';
    canvas.addEventListener('pointerdown', function (e) {
      MX.unlockAudio();
      if (finger !== null) return;
      finger = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      send(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function (e) { if (e.pointerId === finger) send(1, e); });
    canvas.addEventListener('pointerup', function (e) {
      if (e.pointerId !== finger) return;
      finger = null;
      send(2, e);
    });
    canvas.addEventListener('pointercancel', function (e) {
      if (e.pointerId !== finger) return;
      finger = null;
      send(3, e);
    });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('keydown', function (e) {
      if (e.key === 'Escape' && !e.repeat) { getWasmTableEntry(back)(); e.preventDefault(); }
    });
    // The back gesture: one history entry of our own, put back each time it is used.
    history.pushState({mirelux: true}, '');
    window.addEventListener('popstate', function (e) {
      if (MX.leaving) return;
      history.pushState({mirelux: true}, '');
      getWasmTableEntry(back)();
    });
    document.addEventListener('visibilitychange', function () {
      getWasmTableEntry(visibility)(document.hidden ? 1 : 0);
      if (document.hidden) MX.syncFiles();
    });
  },

  // The system the page runs on, as the screens know it: "android" on an Android
  // browser (the back gesture is then the back key the screens handle), else "desktop".
  mx_platform: function () {
    var s = /Android/i.test(navigator.userAgent || '') ? 'android' : 'desktop';
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  // Quitting the game leaves the page for the one before it (past the history entry the
  // back gesture uses), or closes an installed app's window.
  mx_leave_page__deps: ['$MX'],
  mx_leave_page: function () {
    MX.leaving = true;
    if (history.length > 2) history.go(-2);
    else window.close();
  },

  // Fetches a file of the game's tree that is not in the pack (res/REL beside the page)
  // into /res/REL, then calls arrived(rel, ok). A failure is said once on the console.
  mx_fetch_later: function (relPtr, arrived) {
    var rel = UTF8ToString(relPtr);
    var done = function (ok) {
      var n = lengthBytesUTF8(rel) + 1, p = _malloc(n);
      stringToUTF8(rel, p, n);
      getWasmTableEntry(arrived)(p, ok ? 1 : 0);
      _free(p);
    };
    fetch('res/' + rel).then(function (reply) {
      if (!reply.ok) throw new Error('the server answered ' + reply.status);
      return reply.arrayBuffer();
    }).then(function (bytes) {
      var path = '/res/' + rel;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(bytes));
      done(true);
    }).catch(function (e) {
      console.error('res/' + rel + ' could not be fetched: ' + e);
      done(false);
    });
  },

  mx_origin: function () {
    var s = location.origin + '/';
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  // Cookies the browser lets a page set: a pair is written only when the page has no
  // cookie of that name (a session the server set stays as it is).
  mx_offer_cookie: function (pairs) {
    var have = {};
    document.cookie.split(';').forEach(function (c) {
      var i = c.indexOf('=');
      if (i > 0) have[c.slice(0, i).trim()] = true;
    });
    UTF8ToString(pairs).split(';').forEach(function (c) {
      var i = c.indexOf('=');
      if (i <= 0) return;
      var name = c.slice(0, i).trim();
      if (have[name]) return;
      document.cookie = name + '=' + c.slice(i + 1).trim() + '; path=/; SameSite=Strict';
    });
  },

  // Web Audio: one music track and any number of effects, decoded from the game's files.
  mx_audio__deps: ['$MX'],
  mx_audio: function (call, pathPtr, loop) {
    if (!MX.audio) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      MX.audio = {ctx: new Ctx(), buffers: {}, effects: [],
                  music: {path: '', loop: true, playing: false, source: null, startedAt: 0, offset: 0, token: 0}};
    }
    var a = MX.audio, m = a.music, path = pathPtr ? UTF8ToString(pathPtr) : '';
    var position = function () {
      return m.source && m.duration ? (a.ctx.currentTime - m.startedAt) % m.duration : m.offset;
    };
    switch (call) {
      case 0:  // play music
        MX.stopMusicSource();
        m.path = path; m.loop = !!loop; m.playing = true; m.offset = 0;
        MX.startMusic(0);
        break;
      case 1:  // pause
        if (!m.playing) break;
        m.offset = position(); m.playing = false;
        MX.stopMusicSource();
        break;
      case 2:  // resume
        if (m.playing || !m.path) break;
        m.playing = true;
        MX.startMusic(m.offset);
        break;
      case 3:  // stop
        MX.stopMusicSource();
        m.playing = false; m.offset = 0;
        if (loop) m.path = '';
        break;
      case 4:  // rewind
        m.offset = 0;
        if (m.playing) { MX.stopMusicSource(); MX.startMusic(0); }
        break;
      case 5:  // effect
        MX.audioBuffer(path).then(function (buffer) {
          var src = a.ctx.createBufferSource();
          src.buffer = buffer;
          src.loop = !!loop;
          src.connect(a.ctx.destination);
          src.start();
          a.effects.push(src);
          src.onended = function () { var i = a.effects.indexOf(src); if (i >= 0) a.effects.splice(i, 1); };
        }, function () { console.error('sound cannot be decoded: ' + path); });
        break;
      case 6:  // stop effects
        a.effects.forEach(function (s) { try { s.stop(); } catch (e) {} });
        a.effects = [];
        break;
    }
  }
};
autoAddDeps(MireluxWeb, '$MX');
mergeInto(LibraryManager.library, MireluxWeb);
