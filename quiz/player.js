"use strict";

// The page's half of the quiz view. The view calls quiz.prepare(), quiz.play(), quiz.pause()
// and quiz.stop(); the page answers only through its title, "<attempt> loaded" (the emulator
// runs), "<attempt> playing" (its first frame is shown), "<attempt> failed <why>",
// "<attempt> command <name> <arguments>" (the movie's fscommand) or "prepared", so it needs
// no channel into the program.

// This engine's fetch() refuses our own URL scheme; the player fetches its code and the
// movie, so those same-origin requests go through XMLHttpRequest instead.
(() => {
    const nativeFetch = window.fetch.bind(window);
    window.fetch = (resource, init) => {
        const url = new URL(resource instanceof Request ? resource.url : String(resource),
                            document.baseURI);
        if (url.origin !== location.origin) return nativeFetch(resource, init);
        return new Promise((resolve, reject) => {
            const xhr = new XMLHttpRequest();
            xhr.open("GET", url.href);
            xhr.responseType = "arraybuffer";
            xhr.onload = () => {
                const response = new Response(xhr.response, {
                    status: xhr.status || 200,
                    headers: {"Content-Type": xhr.getResponseHeader("Content-Type") || ""},
                });
                // A made-up response has no address of its own; the player takes the
                // movie's address from it.
                Object.defineProperty(response, "url", {value: url.href});
                resolve(response);
            };
            xhr.onerror = () => reject(new TypeError("cannot read " + url.pathname));
            xhr.send();
        });
    };
})();

window.RufflePlayer = window.RufflePlayer || {};
// Drawn on a plain canvas: the engine draws without a graphics chip, so the emulator's
// attempts at WebGL first only fail, at some 90 ms of every first visit.
window.RufflePlayer.config = {
    publicPath: new URL("ruffle/", location.href).href,
    polyfills: false,
    preferredRenderer: "canvas",
};

const quiz = (() => {
    let player = null;
    let watcher = null;
    let warmUp = null;

    const report = (attempt, what) => { document.title = attempt + " " + what; };

    // The smallest movie there is: a header and an end tag. Played once, unseen, it makes
    // the emulator fetch and compile its code, which every later player shares.
    const emptyMovie = new Uint8Array([
        0x46, 0x57, 0x53, 0x0a, 0x12, 0x00, 0x00, 0x00, 0x30, 0x0a, 0x00, 0xa0, 0x00, 0x0c,
        0x01, 0x00, 0x00, 0x00,
    ]);

    function prepare() {
        if (warmUp || player) return;
        warmUp = window.RufflePlayer.newest().createPlayer();
        warmUp.style.visibility = "hidden";
        document.body.appendChild(warmUp);
        const done = () => {
            if (warmUp) warmUp.remove();
            warmUp = null;
            document.title = "prepared";
        };
        warmUp.addEventListener("loadedmetadata", done, {once: true});
        warmUp.ruffle().load({data: emptyMovie, autoplay: "off", splashScreen: false})
            .catch(done);
    }

    function stop() {
        if (watcher) watcher.disconnect();
        if (player) player.remove();
        watcher = player = null;
        // What the movie held goes now, not at some later collection.
        if (window.gc) setTimeout(() => window.gc(), 0);
    }

    // The player's own pause, which holds the movie's clock too.
    function pause(paused) {
        if (!player) return;
        if (paused) player.pause();
        else player.play();
    }

    // Keys go to the movie from the moment it is there. The player goes by focus events: one
    // given while the page itself had no focus left it deaf to keys, so the player is given
    // the focus anew, and again once the page has it.
    function focus() {
        if (!player) return;
        if (document.activeElement === player) player.blur();
        player.focus({preventScroll: true});
    }
    window.addEventListener("focus", () => {
        if (player && document.activeElement === player) focus();
    });

    // A fresh player every time: the quiz starts from its first frame on every visit.
    function play(attempt, url, options) {
        stop();
        quizFrames.wake();
        if (warmUp) warmUp.remove();
        warmUp = null;
        player = window.RufflePlayer.newest().createPlayer();
        player.id = "player";
        const current = player;
        // Paused under a box, the movie stays as it was: the player's own play button laid
        // over the question would only draw a pupil's click behind the box.
        const noPlayButton = document.createElement("style");
        noPlayButton.textContent = "#play-button { display: none !important; }";
        current.shadowRoot.appendChild(noPlayButton);
        let failed = false;
        const fail = (why) => {
            if (failed) return;
            failed = true;
            // Hidden before it paints: the pupil never sees the player's own error page,
            // which sends people to the internet.
            current.style.visibility = "hidden";
            report(attempt, "failed " + why);
        };
        watcher = new MutationObserver(() => {
            if (current.shadowRoot.querySelector("#panic")) fail("the player stopped");
        });
        watcher.observe(current.shadowRoot, {childList: true, subtree: true});
        // Told once the first frame is on screen: the emulator has drawn a frame since it read
        // the movie, and the page has shown two animation frames since. A movie stuck in its
        // first frame's script draws nothing and holds the animation frames up; how soon
        // that script starts is the emulator's affair, so no delay can stand in for it. Should
        // a running movie draw nothing we count, a second of animation frames says it runs.
        current.addEventListener("loadedmetadata", () => {
            if (document.activeElement === document.body) current.focus({preventScroll: true});
            const since = performance.now();
            const before = quizFrames.drawn + quizFrames.skipped;
            let after = 0;
            const shown = () => {
                if (failed || player !== current) return;
                if (quizFrames.drawn + quizFrames.skipped > before) after++;
                if (after >= 2 || performance.now() - since >= 1000) report(attempt, "playing");
                else requestAnimationFrame(shown);
            };
            requestAnimationFrame(shown);
        }, {once: true});
        // Names and arguments without line breaks, so the title holds one whole command.
        current.ruffle().addFSCommandHandler((command, args) => {
            const flat = (text) => String(text).replace(/[\r\n]+/g, " ");
            if (!failed) report(attempt, "command " + flat(command).replace(/ /g, "_") + " " + flat(args));
        });
        document.body.appendChild(current);
        current.tabIndex = -1;
        current.focus({preventScroll: true});
        // Loaded once the emulator runs and has the movie on its way: what follows is the
        // movie's own doing.
        current.ruffle().load(Object.assign({url}, options)).then(() => {
            if (!failed && player === current) report(attempt, "loaded");
        }, (e) => fail(String(e)));
    }

    return {prepare, play, pause, stop, focus};
})();
