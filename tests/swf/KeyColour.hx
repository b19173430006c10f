// A movie that takes the keyboard: red until a key is pressed, blue from then on. Built
// with haxe into the quiz tests' movies.
import flash.Lib;
import flash.events.KeyboardEvent;

class KeyColour {
    static function paint(colour:Int) {
        var g = Lib.current.graphics;
        g.clear();
        g.beginFill(colour);
        g.drawRect(0, 0, 521, 497);
        g.endFill();
    }

    static function main() {
        paint(0xDC2828);
        Lib.current.stage.addEventListener(KeyboardEvent.KEY_DOWN, function(e:KeyboardEvent) {
            paint(0x1E3CC8);
        });
    }
}
