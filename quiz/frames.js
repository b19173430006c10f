"use strict";

// A frame that draws just what the one before drew is not drawn again. The emulator redraws
// its whole stage at the movie's frame rate, changed or not; the engine rasterises all of it
// in software and hands it on to be drawn once more, which on a still quiz screen is most of
// what the computer does. Only canvases on the page are watched, and a frame is let through
// whenever something in it could differ unseen: a picture, a pattern, a colour filter, a
// value read back while drawing, a canvas resized.
//
// Comparing is cheap next to what the emulator does to make a frame, and it still makes one
// for every frame of the movie. So once a dozen frames in a row have been the same, the
// emulator is woken about ten times a second rather than at every frame of the screen: it
// runs the frames due meanwhile at once, the movie's clock unchanged, and makes one picture.
// Any key, click or movement of the pointer, a window resized, and any frame that differs
// bring it back to every frame at once.
const quizFrames = (() => {
    const counts = {drawn: 0, skipped: 0};
    const StillFrames = 12;
    const StillMs = 100;
    let sameInARow = 0;

    const request = window.requestAnimationFrame.bind(window);
    const cancel = window.cancelAnimationFrame.bind(window);
    // Requests held back on a still screen, by ids of our own: negative, so never the
    // engine's.
    const held = new Map();
    let lastHeld = 0;
    const release = (id, entry) => {
        clearTimeout(entry.timer);
        entry.timer = 0;
        entry.id = request((time) => {
            held.delete(id);
            entry.callback(time);
        });
    };
    window.requestAnimationFrame = (callback) => {
        if (sameInARow < StillFrames) return request(callback);
        const id = --lastHeld;
        const entry = {callback, timer: 0, id: 0};
        entry.timer = setTimeout(() => release(id, entry), StillMs);
        held.set(id, entry);
        return id;
    };
    window.cancelAnimationFrame = (id) => {
        const entry = held.get(id);
        if (!entry) return cancel(id);
        clearTimeout(entry.timer);
        if (entry.id) cancel(entry.id);
        held.delete(id);
    };
    const wake = () => {
        sameInARow = 0;
        for (const [id, entry] of held)
            if (entry.timer) release(id, entry);
    };
    for (const type of ["keydown", "keyup", "pointerdown", "pointerup", "pointermove", "wheel",
                        "resize"])
        window.addEventListener(type, wake, {capture: true, passive: true});
    Object.defineProperty(counts, "wake", {value: wake});
    const Context = CanvasRenderingContext2D.prototype;
    // Calls that only change the picture or the drawing state, in order.
    const drawing = new Set([
        "save", "restore", "scale", "rotate", "translate", "transform", "setTransform",
        "resetTransform", "clearRect", "fillRect", "strokeRect", "beginPath", "fill", "stroke",
        "clip", "moveTo", "lineTo", "bezierCurveTo", "quadraticCurveTo", "arc", "arcTo",
        "ellipse", "rect", "roundRect", "closePath", "fillText", "strokeText", "setLineDash",
        "drawImage", "putImageData", "reset",
    ]);
    // Calls that depend on nothing drawn so far.
    const apart = new Set([
        "createLinearGradient", "createRadialGradient", "createConicGradient", "createPattern",
        "createImageData", "getContextAttributes",
    ]);

    // A path or a gradient is known by how it was made, as the emulator makes some of them
    // afresh at every frame: the same steps, the same shape.
    const NativePath = Path2D;
    const recipes = new WeakMap();
    const recipeOf = (value) => recipes.get(value) || "?" + Math.random();
    // An argument as it stands now; `Unsure` where equal would not mean the same picture.
    const Unsure = Symbol("unsure");
    const kept = (value) => {
        if (value === null || (typeof value !== "object" && typeof value !== "function"))
            return value;
        if (value instanceof NativePath || value instanceof CanvasGradient)
            return recipeOf(value);
        if (value instanceof DOMMatrixReadOnly) return Array.from(value.toFloat64Array());
        if (Array.isArray(value) && value.every((v) => typeof v === "number")) return value.slice();
        return Unsure;
    };
    const step = (name, args) =>
        name + "(" + args.map((a) => {
            const k = kept(a);
            return k === Unsure ? "?" + Math.random()
                                : a instanceof NativePath || a instanceof CanvasGradient
                                ? "[" + k + "]" : String(k);
        }).join(",") + ")";
    window.Path2D = function Path2D(...args) {
        const path = new NativePath(...args);
        recipes.set(path, step("new", args));
        return path;
    };
    window.Path2D.prototype = NativePath.prototype;
    for (const [Type, names] of [
        [NativePath, ["addPath", "closePath", "moveTo", "lineTo", "bezierCurveTo",
                      "quadraticCurveTo", "arc", "arcTo", "ellipse", "rect", "roundRect"]],
        [CanvasGradient, ["addColorStop"]],
    ]) {
        for (const name of names) {
            const real = Type.prototype[name];
            if (typeof real !== "function") continue;
            Type.prototype[name] = function (...args) {
                recipes.set(this, recipeOf(this) + step(name, args));
                return real.apply(this, args);
            };
        }
    }
    for (const name of ["createLinearGradient", "createRadialGradient", "createConicGradient"]) {
        const real = Context[name];
        if (typeof real !== "function") continue;
        Context[name] = function (...args) {
            const gradient = real.apply(this, args);
            recipes.set(gradient, step(name, args));
            return gradient;
        };
    }

    const same = (a, b) => {
        if (a === Unsure || b === Unsure) return false;
        if (Array.isArray(a) && Array.isArray(b))
            return a.length === b.length && a.every((v, i) => Object.is(v, b[i]));
        return Object.is(a, b);
    };

    // Whether a frame begins by covering the whole canvas, drawn straight: only then is
    // drawing it again over itself the same as drawing it once.
    const painting = new Set(["fill", "stroke", "fillText", "strokeText", "drawImage",
                              "putImageData", "strokeRect"]);
    const moving = new Set(["transform", "translate", "scale", "rotate", "setTransform"]);
    const identity = [1, 0, 0, 1, 0, 0];
    const beginsClean = (calls, canvas) => {
        let straight = false;
        for (const {name, args} of calls) {
            if (name === "clearRect" || name === "fillRect") {
                const [x, y, w, h] = args;
                return straight && x <= 0 && y <= 0 && x + w >= canvas.width &&
                       y + h >= canvas.height;
            }
            if (painting.has(name)) return false;
            if (name === "resetTransform" || name === "reset") straight = true;
            else if (name === "setTransform" && args.length === 6)
                straight = args.every((v, i) => v === identity[i]);
            else if (moving.has(name)) straight = false;
        }
        return false;
    };

    // Per watched context: the calls of the frame being drawn and of the last one drawn.
    const frames = new WeakMap();
    const frameOf = (context) => {
        let f = frames.get(context);
        if (!f) frames.set(context, (f = {calls: [], last: null, queued: false, sure: true}));
        return f;
    };
    const run = (context, calls) => {
        for (const call of calls) call.real.apply(context, call.args);
    };
    // Everything asked so far is drawn now, and this frame will be drawn whole.
    const flush = (context) => {
        const f = frames.get(context);
        if (!f || !f.calls.length) return;
        run(context, f.calls);
        f.calls = [];
        f.sure = false;
    };
    // Once the script that draws has finished: the frame is drawn, or dropped as the same.
    const end = (context) => {
        const f = frameOf(context);
        const calls = f.calls;
        f.queued = false;
        f.calls = [];
        const last = f.last;
        const unchanged =
            f.sure && last && calls.length === last.length && beginsClean(calls, context.canvas) &&
            calls.every((c, i) => c.name === last[i].name &&
                                  c.keys.length === last[i].keys.length &&
                                  c.keys.every((k, j) => same(k, last[i].keys[j])));
        if (unchanged) {
            counts.skipped++;
            sameInARow++;
            return;
        }
        run(context, calls);
        f.last = f.sure ? calls : null;
        f.sure = true;
        counts.drawn++;
        wake();
    };
    const watched = (context) => context.canvas instanceof HTMLCanvasElement &&
                              context.canvas.isConnected;
    const record = (context, name, real, args) => {
        const f = frameOf(context);
        const keys = args.map(kept);
        f.calls.push({name, real, args, keys});
        if (!f.queued) {
            f.queued = true;
            queueMicrotask(() => end(context));
        }
    };

    for (const name of Object.getOwnPropertyNames(Context)) {
        const d = Object.getOwnPropertyDescriptor(Context, name);
        if (typeof d.value === "function" && name !== "constructor") {
            const real = d.value;
            Context[name] = function (...args) {
                if (!watched(this)) return real.apply(this, args);
                if (drawing.has(name)) return void record(this, name, real, args);
                if (!apart.has(name)) flush(this);
                return real.apply(this, args);
            };
        } else if (d.set && d.get) {
            Object.defineProperty(Context, name, {
                configurable: true,
                enumerable: d.enumerable,
                get() {
                    flush(this);
                    return d.get.call(this);
                },
                set(value) {
                    if (!watched(this)) return d.set.call(this, value);
                    // A colour filter points into the page, which may change under it.
                    const args = name === "filter" && value !== "none" ? [value, Unsure] : [value];
                    record(this, "=" + name, function (v) { d.set.call(this, v); }, args);
                },
            });
        }
    }

    // A canvas resized is cleared: what was asked before is drawn first, and the next
    // frame is drawn whatever it holds.
    for (const name of ["width", "height"]) {
        const d = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, name);
        Object.defineProperty(HTMLCanvasElement.prototype, name, {
            configurable: true,
            enumerable: d.enumerable,
            get: d.get,
            set(value) {
                const context = contexts.get(this);
                if (context) {
                    flush(context);
                    frameOf(context).last = null;
                }
                d.set.call(this, value);
            },
        });
    }
    const contexts = new WeakMap();
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (...args) {
        const context = getContext.apply(this, args);
        if (context instanceof CanvasRenderingContext2D) contexts.set(this, context);
        return context;
    };

    return counts;
})();
