// The demo unit's evaluation: 25 questions on Bremondo and his books, five seconds each,
// twenty right to pass. Answered with the mouse or the keyboard (1/2/3, A/B/C, or Tab to an
// answer and Enter or Space); the emulator does not click a focused button on Enter, so the
// movie keeps and draws its own focus.
//
// Every screen is told apart by solid colours at fixed places, so a test can follow the quiz
// from the rendered picture alone: see demo/quiz/README.md.

import flash.Lib;
import flash.display.Graphics;
import flash.display.Shape;
import flash.display.Sprite;
import flash.events.Event;
import flash.events.KeyboardEvent;
import flash.events.MouseEvent;
import flash.text.TextField;
import flash.text.TextFormat;
import flash.text.TextFormatAlign;
import flash.text.TextFormatAlign.*;

typedef Question = {text:String, answers:Array<String>, right:Int};

// Only the letters the texts use, so the movie stays small.
@:font("DejaVuSans.ttf", " -~¡«·º»¿ÁÉÍÑÓÚáçéíñóúü–…")
class Sans extends flash.text.Font {}

@:font("DejaVuSans-Bold.ttf", " -~¡«·º»¿ÁÉÍÑÓÚáçéíñóúü–…")
class SansBold extends flash.text.Font {}

enum Screen {
    Start;
    Asking;
    Feedback;
    Result;
}

class Colours {
    public static inline var PAPER = 0xFFFFC0;
    public static inline var INK = 0x14203C;
    public static inline var START = 0x1E3C96;
    public static inline var ASKING = 0x0A6E82;
    public static inline var RIGHT = 0x28A03C;
    public static inline var WRONG = 0xC82828;
    public static inline var RESULT = 0x5A3282;
    public static inline var PENDING = 0xDCDCC8;
    public static inline var FOCUS = 0xFF8C00;
    public static inline var BUTTON = 0xFFFFFF;
    public static inline var HOVER = 0xE4ECFF;
    public static inline var EDGE = 0x7882A0;
    public static inline var TIME = 0xF09614;
    public static inline var WHITE = 0xFFFFFF;
}

class Quiz {
    public static var QUESTIONS:Array<Question> = [
        {text: "Onde naceu Bremondo?",
            answers: ["En Tarabel", "En Castrodouro", "En Loureda"], right: 0},
        {text: "En que ano naceu Bremondo?",
            answers: ["En 1894", "En 1904", "En 1914"], right: 1},
        {text: "Onde morreu Bremondo, en 1981?",
            answers: ["En Loureda", "En Tarabel", "En Castrodouro"], right: 2},
        {text: "Que contaban os vellos de Tarabel do monte do Bral?",
            answers: ["Que nel vivía un merlo que falaba", "Que agochaba tesouros",
                "Que desde alí se vía o mar"], right: 1},
        {text: "En que xornal publicou os seus primeiros poemas cando era escolar?",
            answers: ["En «A Voz de Castrodouro»", "En «Cadernos Bremondo»", "En «Lucerna»"],
            right: 0},
        {text: "Que revista literaria fundou en Castrodouro en 1922, con outros mozos?",
            answers: ["«Candea»", "«Mámoa»", "«Lucerna»"], right: 2},
        {text: "Como se titula o seu primeiro poema en galego?",
            answers: ["«Arco da Vella»", "«O Merlo»", "«Eras ti»"], right: 1},
        {text: "Onde pronunciou en 1925 o seu primeiro discurso coñecido, en defensa da lingua?",
            answers: ["No Café Lareira", "Na escola de Loureda", "No Ateneo de Castrodouro"],
            right: 2},
        {text: "Onde viviu de estudante, en Castrodouro?",
            answers: ["Na casa da súa tía Pepa", "Na Libraría Ourive", "No Ateneo"], right: 0},
        {text: "Onde tivo o seu primeiro destino como mestre, en 1927?",
            answers: ["En Loureda", "En Tarabel", "En Castrodouro"], right: 0},
        {text: "Con quen casou en 1931?",
            answers: ["Con Branca Vilaboa", "Con Sabela Doural", "Con Maruxa Ventosela"],
            right: 2},
        {text: "Como se chaman os seus fillos?",
            answers: ["Ermitas e Xan", "Uxía e Anxo", "Rita e Iago"], right: 1},
        {text: "Que libro de poemas publicou en 1934?",
            answers: ["«Lume do Serán»", "«Os Tesouros do Bral»", "«Camiños de castros»"],
            right: 0},
        {text: "Cantos contos de tesouros agochados recolle «Os Tesouros do Bral»?",
            answers: ["Tres", "Doce", "Cinco"], right: 2},
        {text: "Con que pseudónimo asinou os seus epigramas cómicos?",
            answers: ["Amaro Feixó", "Fuco Tarelo", "Xan Tarabel"], right: 1},
        {text: "De onde vén o nome desta unidade, Lumbral?",
            answers: ["Do nome dunha rúa de Castrodouro",
                "Da unión de «Lume do Serán» e «Os Tesouros do Bral»", "Dun verso de «O Merlo»"],
            right: 1},
        {text: "Con quen fundou a Libraría Ourive, en 1949?",
            answers: ["Co seu amigo Manecho Outeiral", "Coa súa tía Pepa", "Co seu fillo Anxo"],
            right: 0},
        {text: "Cal era o seu lema como editor?",
            answers: ["«Aquí véndense libros e tamén se fan»", "«Lume e tesouro»",
                "«Un libro ben feito é unha casa para a palabra»"], right: 2},
        {text: "Con quen fundou Edicións Tarabel, a editorial da familia?",
            answers: ["Cos seus fillos, Uxía e Anxo", "Coa súa muller, Maruxa",
                "Cos seus irmáns, Ermitas e Xan"], right: 2},
        {text: "Que libros facía Edicións Tarabel?",
            answers: ["Tiradas numeradas de 300 exemplares", "Libros de peto baratos, para todos",
                "Só libros de arte, en tapa dura"], right: 1},
        {text: "Que colección de Edicións Tarabel era de divulgación científica?",
            answers: ["«Terra e Xente»", "«Peto»", "«Fiadeiro»"], right: 0},
        {text: "Que editorial mercou en 1978 os libros que lle quedaban a Edicións Tarabel?",
            answers: ["Libraría Ourive", "Faiado", "Editorial Brétema"], right: 2},
        {text: "En que café de Castrodouro se facía, despois de xantar, o seu faladoiro de "
            + "escritores e pintores?",
            answers: ["No Café Lareira", "No Café Lucerna", "No Café Ourive"], right: 0},
        {text: "Que poetas galegos admiraba máis?",
            answers: ["Lucien Tavel e Odile Marsan", "Amaro Feixó e Dores Arcos",
                "Branca Vilaboa e Rita Pazos"], right: 1},
        {text: "Completa a súa frase: «o ensino que deixa pegada non vai de cabeza a cabeza, "
            + "senón…»",
            answers: ["de man a man", "de libro a libro", "de corazón a corazón"], right: 2},
    ];

    static inline var W = 521;
    static inline var H = 497;
    static inline var TO_PASS = 20;
    static inline var LETTERS = "ABC";

    // Fixed places; demo/quiz/README.md lists them for the tests.
    static inline var HEADER_H = 56;
    static inline var TIME_Y = 64;
    static inline var TIME_H = 10;
    static inline var MARGIN = 20;
    static inline var ANSWER_Y = 214;
    static inline var ANSWER_H = 66;
    static inline var ANSWER_STEP = 76;
    static inline var CELLS_Y = 458;
    static inline var CELL_W = 15;
    static inline var CELL_H = 18;
    static inline var CELL_STEP = 19;
    static inline var VERDICT_Y = 150;
    static inline var VERDICT_H = 80;
    static inline var ACTION_Y = 380;
    static inline var ACTION_H = 50;

    var root:Sprite;
    var seconds = 5.0;
    var pause = 1.0;

    var screen = Start;
    var current = 0;
    var results:Array<Int> = []; // per question: -1 not yet, 0 wrong, 1 right
    var chosen = -1;
    var focus = -1;
    var hover = -1;
    var deadline = 0.0;

    var header:Shape;
    var headerText:TextField;
    var clock:TextField;
    var timeBar:Shape;
    var title:TextField;
    var scoreText:TextField;
    var body:TextField;
    var questionText:TextField;
    var prompt:TextField;
    var verdict:Shape;
    var verdictText:TextField;
    var cells:Shape;
    var buttons:Array<Sprite> = [];
    var buttonLabels:Array<TextField> = [];
    var action:Sprite;
    var actionText:TextField;

    static function main() {
        new Quiz(Lib.current);
    }

    function new(root:Sprite) {
        this.root = root;
        flash.text.Font.registerFont(Sans);
        flash.text.Font.registerFont(SansBold);
        readTimings();
        build();
        root.stage.stageFocusRect = false;
        root.tabChildren = false;
        root.stage.addEventListener(KeyboardEvent.KEY_DOWN, onKey);
        root.addEventListener(Event.ENTER_FRAME, onFrame);
        show(Start);
    }

    // The real timing unless the movie is loaded with FlashVars that shorten or lengthen it,
    // as the tests do.
    function readTimings() {
        var p:Dynamic = root.loaderInfo.parameters;
        seconds = positive(Reflect.field(p, "seconds"), seconds);
        pause = positive(Reflect.field(p, "pause"), pause);
    }

    static function positive(text:Dynamic, fallback:Float):Float {
        if (text == null) return fallback;
        var v = Std.parseFloat(Std.string(text));
        return (Math.isNaN(v) || v <= 0 || v > 600) ? fallback : v;
    }

    function build() {
        header = new Shape();
        root.addChild(header);
        var inner = W - 2 * MARGIN;
        headerText = text(22, Colours.WHITE, true, LEFT, MARGIN, 13, inner - 60, 34);
        clock = text(26, Colours.WHITE, true, RIGHT, W - MARGIN - 80, 10, 80, 38);
        timeBar = new Shape();
        root.addChild(timeBar);
        title = text(28, Colours.INK, true, CENTER, MARGIN, 76, inner, 80);
        scoreText = text(52, Colours.INK, true, CENTER, MARGIN, 70, inner, 70);
        body = text(18, Colours.INK, false, LEFT, MARGIN, 130, inner, 200);
        questionText = text(21, Colours.INK, true, LEFT, MARGIN, 88, inner, 120);
        verdict = new Shape();
        root.addChild(verdict);
        verdictText = text(44, Colours.WHITE, true, CENTER, 0, VERDICT_Y + 10, W, 60);
        prompt = text(17, Colours.INK, true, CENTER, MARGIN, ACTION_Y - 40, inner, 30);
        for (i in 0...3) buttons.push(answerButton(i));
        action = new Sprite();
        action.x = (W - 240) / 2;
        action.y = ACTION_Y;
        action.buttonMode = true;
        action.tabEnabled = false;
        action.mouseChildren = false;
        actionText = text(20, Colours.WHITE, true, CENTER, 0, 12, 240, 30, action);
        action.addEventListener(MouseEvent.CLICK, function(_) {
            if (screen == Start || screen == Result) begin();
        });
        root.addChild(action);
        cells = new Shape();
        root.addChild(cells);
    }

    function answerButton(i:Int):Sprite {
        var b = new Sprite();
        b.x = MARGIN;
        b.y = ANSWER_Y + i * ANSWER_STEP;
        b.buttonMode = true;
        b.tabEnabled = false;
        b.mouseChildren = false;
        root.addChild(b);
        var letter = text(24, Colours.WHITE, true, CENTER, 8, (ANSWER_H - 34) / 2, 44, 34, b);
        letter.text = LETTERS.charAt(i);
        var label = text(17, Colours.INK, false, LEFT, 64, 0, W - 2 * MARGIN - 74, ANSWER_H, b);
        buttonLabels.push(label);
        b.addEventListener(MouseEvent.CLICK, function(_) answer(i));
        b.addEventListener(MouseEvent.ROLL_OVER, function(_) {
            hover = i;
            drawButtons();
        });
        b.addEventListener(MouseEvent.ROLL_OUT, function(_) {
            if (hover == i) hover = -1;
            drawButtons();
        });
        return b;
    }

    function text(size:Int, colour:Int, bold:Bool, align:TextFormatAlign, x:Float, y:Float,
            w:Float, h:Float, ?parent:Sprite):TextField {
        var t = new TextField();
        t.embedFonts = true;
        t.selectable = false;
        t.mouseEnabled = false;
        t.tabEnabled = false;
        t.multiline = true;
        t.wordWrap = true;
        var face = bold ? new SansBold().fontName : new Sans().fontName;
        var format = new TextFormat(face, size, colour, bold);
        format.align = align;
        t.defaultTextFormat = format;
        t.x = x;
        t.y = y;
        t.width = w;
        t.height = h;
        (parent == null ? root : parent).addChild(t);
        return t;
    }

    function begin() {
        results = [for (_ in QUESTIONS) -1];
        current = 0;
        ask();
    }

    function ask() {
        chosen = -1;
        focus = -1;
        deadline = Lib.getTimer() + seconds * 1000;
        show(Asking);
    }

    // `choice` is -1 when the time ran out.
    function answer(choice:Int) {
        if (screen != Asking) return;
        chosen = choice;
        results[current] = choice == QUESTIONS[current].right ? 1 : 0;
        deadline = Lib.getTimer() + pause * 1000;
        show(Feedback);
    }

    function next() {
        current++;
        if (current < QUESTIONS.length) {
            ask();
        } else {
            show(Result);
            // The program that shows the quiz keeps the score for the teacher.
            Lib.fscommand("quelmorin_resultado", '${score()}/${QUESTIONS.length}/$TO_PASS');
        }
    }

    function score():Int {
        var n = 0;
        for (r in results) if (r == 1) n++;
        return n;
    }

    function onFrame(_) {
        var left = deadline - Lib.getTimer();
        if (screen == Asking) {
            if (left <= 0) answer(-1) else drawClock(left);
        } else if (screen == Feedback && left <= 0) {
            next();
        }
    }

    function onKey(e:KeyboardEvent) {
        var key = e.keyCode;
        var confirm = key == 13 || key == 32;
        switch (screen) {
            case Start | Result:
                if (confirm) begin();
            case Asking:
                if (key >= 49 && key <= 51) answer(key - 49); // 1 2 3
                else if (key >= 97 && key <= 99) answer(key - 97); // on the keypad
                else if (key >= 65 && key <= 67) answer(key - 65); // A B C
                else if (key == 9) {
                    focus = focus < 0 ? (e.shiftKey ? 2 : 0) : (focus + (e.shiftKey ? 2 : 1)) % 3;
                    drawButtons();
                } else if (confirm && focus >= 0) answer(focus);
            case Feedback:
        }
    }

    function show(s:Screen) {
        screen = s;
        var q = current < QUESTIONS.length ? QUESTIONS[current] : null;
        var asking = s == Asking || s == Feedback;
        var band = switch (s) {
            case Start: Colours.START;
            case Asking: Colours.ASKING;
            case Feedback: results[current] == 1 ? Colours.RIGHT : Colours.WRONG;
            case Result: Colours.RESULT;
        }
        fill(header.graphics, band, 0, 0, W, HEADER_H, true);

        headerText.text = switch (s) {
            case Start: "Avaliación · Lumbral";
            case Asking: 'Pregunta ${current + 1} de ${QUESTIONS.length}';
            case Feedback:
                if (results[current] == 1) "Correcto!"
                else (chosen < 0 ? "Esgotouse o tempo: era a " : "Non, era a ")
                    + LETTERS.charAt(q.right);
            case Result: "Resultado";
        }
        clock.visible = s == Asking;
        timeBar.visible = asking;
        if (s == Asking) drawClock(seconds * 1000);

        title.visible = s == Start;
        scoreText.visible = s == Result;
        body.visible = s == Start || s == Result;
        questionText.visible = asking;
        verdict.visible = verdictText.visible = s == Result;
        prompt.visible = action.visible = s == Start || s == Result;
        for (b in buttons) b.visible = asking;
        cells.visible = s != Start;

        switch (s) {
            case Start:
                title.text = "Bremondo, vida e obra";
                body.text = 'Vas responder ${QUESTIONS.length} preguntas sobre Bremondo e os '
                    + 'seus libros. Tes ${secondsText()} para cada unha. Para APROBAR debes '
                    + 'acertar polo menos $TO_PASS.\n\nResponde co rato ou co teclado: teclas '
                    + "1, 2, 3 ou A, B, C. O tabulador pasa dunha resposta a outra, e Intro ou "
                    + "Espazo escolle a marcada.";
                prompt.text = "Preme Intro ou Espazo para comezar";
                actionText.text = "Comezar";
            case Asking | Feedback:
                questionText.text = q.text;
                for (i in 0...3) {
                    var l = buttonLabels[i];
                    l.text = q.answers[i];
                    l.y = Math.round((ANSWER_H - l.textHeight) / 2) - 2;
                }
            case Result:
                var n = score();
                var passed = n >= TO_PASS;
                scoreText.text = '$n de ${QUESTIONS.length}';
                var colour = passed ? Colours.RIGHT : Colours.WRONG;
                fill(verdict.graphics, colour, 0, VERDICT_Y, W, VERDICT_H, true);
                verdictText.text = passed ? "APROBADO" : "SUSPENSO";
                body.y = VERDICT_Y + VERDICT_H + 20;
                body.text = passed
                    ? 'Moi ben! Acertaches $n preguntas e aprobaches a avaliación.'
                    : 'Para aprobar cómpre acertar polo menos $TO_PASS. Volve ler sobre Bremondo e '
                    + "proba outra vez.";
                prompt.text = "Preme Intro ou Espazo para comezar de novo";
                actionText.text = "Comezar de novo";
        }
        if (s == Start) body.y = 130;
        var g = action.graphics;
        g.clear();
        // The screen's one button is where Enter and Space go: ringed as a focused answer is.
        g.beginFill(Colours.FOCUS);
        g.drawRoundRect(-6, -6, 240 + 12, ACTION_H + 12, 22, 22);
        g.drawRoundRect(-2, -2, 240 + 4, ACTION_H + 4, 16, 16);
        g.endFill();
        g.beginFill(band);
        g.drawRoundRect(0, 0, 240, ACTION_H, 14, 14);
        g.endFill();
        drawButtons();
        drawCells();
    }

    function secondsText():String {
        return seconds == 1 ? "1 segundo" : Std.string(seconds).split(".").join(",") + " segundos";
    }

    function drawClock(left:Float) {
        clock.text = Std.string(Math.ceil(left / 1000));
        var g = timeBar.graphics;
        fill(g, Colours.PENDING, MARGIN, TIME_Y, W - 2 * MARGIN, TIME_H, true);
        var w = Math.round((W - 2 * MARGIN) * Math.max(0, left) / (seconds * 1000));
        if (w > 0) fill(g, Colours.TIME, MARGIN, TIME_Y, w, TIME_H, false);
    }

    function drawButtons() {
        if (screen != Asking && screen != Feedback) return;
        var right = QUESTIONS[current].right;
        for (i in 0...3) {
            var g = buttons[i].graphics;
            g.clear();
            var face = Colours.BUTTON;
            var badge = Colours.ASKING;
            if (screen == Feedback) {
                if (i == right) face = badge = Colours.RIGHT;
                else if (i == chosen) face = badge = Colours.WRONG;
            } else if (i == hover) {
                face = Colours.HOVER;
            }
            if (screen == Asking && i == focus) {
                g.beginFill(Colours.FOCUS);
                g.drawRoundRect(-6, -6, W - 2 * MARGIN + 12, ANSWER_H + 12, 18, 18);
                g.drawRoundRect(-2, -2, W - 2 * MARGIN + 4, ANSWER_H + 4, 12, 12);
                g.endFill();
            }
            // The edge is a filled ring, not a stroke: the emulator caps a stroked round
            // rectangle where its path starts, a dot at the corner.
            g.beginFill(Colours.EDGE);
            g.drawRoundRect(-1, -1, W - 2 * MARGIN + 2, ANSWER_H + 2, 12, 12);
            g.endFill();
            g.beginFill(face);
            g.drawRoundRect(1, 1, W - 2 * MARGIN - 2, ANSWER_H - 2, 8, 8);
            g.endFill();
            g.beginFill(badge);
            g.drawRoundRect(8, (ANSWER_H - 44) / 2, 44, 44, 10, 10);
            g.endFill();
            var marked = screen == Feedback && (i == right || i == chosen);
            buttonLabels[i].textColor = marked ? Colours.WHITE : Colours.INK;
        }
    }

    // One cell a question along the bottom: grey not yet, blue the one being asked, green
    // right, red wrong. On the result screen the green cells are the score.
    function drawCells() {
        var g = cells.graphics;
        g.clear();
        var left = Math.round((W - (QUESTIONS.length * CELL_STEP - (CELL_STEP - CELL_W))) / 2);
        for (i in 0...QUESTIONS.length) {
            var r = results.length > i ? results[i] : -1;
            var colour = if (r == 1) Colours.RIGHT
                else if (r == 0) Colours.WRONG
                else if (i == current && screen == Asking) Colours.ASKING
                else Colours.PENDING;
            fill(g, colour, left + i * CELL_STEP, CELLS_Y, CELL_W, CELL_H, false);
        }
    }

    static function fill(g:Graphics, colour:Int, x:Float, y:Float, w:Float, h:Float, clear:Bool) {
        if (clear) g.clear();
        g.beginFill(colour);
        g.drawRect(x, y, w, h);
        g.endFill();
    }
}
