/*
 * Composes each section text and writer-menu text of the built-in unit as one chain of body::Text
 * calls, turned into the QString returned. Lines, line feeds, bullets, items and rules are added
 * in call order, so the order of calls is the order on screen. introduction and resourcesMain take
 * a rule string that the unit's section passes from its Rules; the others take nothing.
 * resourcesTail is appended as the Recursos section's tail. Nothing is kept between calls, so each
 * call rebuilds its text.
 */
#include "unit/section_texts.h"

#include "unit/body_text.h"

// The line breaks are part of the texts: every line must fit the label unwrapped, so lines
// are kept short and the indents are written out in the literals.
namespace texts {

// Used for the Introduccion section with Rules::rule. The heading and the line before the rule
// start with the same run of blanks, so the rule begins under the heading's first letter; changing
// one indent without the other misaligns them.
QString introduction(const QString& ruleLine) {
    // Starts with a single line feed before the heading. Then come five paragraphs separated by
    // lf(2), each opening with four blanks and continuing with three, so the first line of each
    // stands one blank further in than the lines after it.
    return body::Text()
        .lf()
        .line(u"                           LUMBRAL")
        .lf()
        .line(u"                           ")
        .rule(ruleLine)
        .lf()
        .paragraph({
            u"    Esta Unidade Didáctica quere dar a coñecer entre",
            u"   o alumnado do primeiro ciclo da ESO a vida e a",
            u"   obra dun escritor da nosa terra: BREMONDO.",
        })
        .lf(2)
        .paragraph({
            u"    O título, Lumbral, xunta dúas expresións que",
            u"   dan nome a dous libros seus: «Lume do Serán»,",
            u"   de poemas, e «Os Tesouros do Bral», de contos.",
        })
        .lf(2)
        .paragraph({
            u"    Ler e analizar estes dous libros é o eixe dun",
            u"   método activo, no que o alumnado aprende",
            u"   facendo, investigando e creando.",
        })
        .lf(2)
        .paragraph({
            u"    Con estas lecturas queremos sementar os valores",
            u"   que el cultivou: saber e comunicar, coidar os",
            u"   pequenos detalles, investigar, andar montes e",
            u"   aldeas para descubrir, o respecto e a igualdade.",
        })
        .lf(2)
        .paragraph({
            u"    En definitiva, queremos coñecer mellor esta",
            u"   figura comprometida, que o deu todo pola súa",
            u"   terra. Como el dicía, «o ensino que deixa",
            u"   pegada non vai de cabeza a cabeza, senón de",
            u"   corazón a corazón».",
        });
}

// Used through plain() for the Obxectivos section, so it takes no rule and has no heading of its
// own.
QString objectives() {
    // Six items, each preceded by lf(2), so the text opens with two line feeds rather than with an
    // item. Every item's first line starts with one blank and its later lines with three, the same
    // pattern as the other item texts in this file.
    return body::Text()
        .lf(2)
        .item({
            u" Coñecer a vida e a obra de Bremondo, analizando",
            u"   todo o que influíu na súa escrita.",
        })
        .lf(2)
        .item({
            u" Usar o trinomio terra, investigación e o descoñecido",
            u"   ao inventar ou escribir contos e poemas desde os",
            u"   soños e a imaxinación, e lelos en voz alta na aula.",
        })
        .lf(2)
        .item({
            u" Ler o libro de poemas «Lume do Serán» e",
            u"   reflexionar sobre as preguntas de comprensión.",
        })
        .lf(2)
        .item({
            u" Ler «Os Tesouros do Bral» e reflexionar sobre",
            u"   as preguntas de comprensión dos seus contos.",
        })
        .lf(2)
        .item({
            u" Sementar os valores que el cultivou: saber e",
            u"   comunicar, a investigación, os pequenos",
            u"   detalles, andar por montes e aldeas, o",
            u"   compromiso co futuro da terra, o respecto,",
            u"   a solidariedade e a igualdade.",
        })
        .lf(2)
        .item({
            u" Repasar e afondar nas palabras e nas frases dos",
            u"   dous libros, observando as súas estruturas,",
            u"   para enriquecer o vocabulario do alumnado.",
        });
}

// Used for the Metodoloxia section; like objectives, it has no heading.
QString methodology() {
    // Seven items with no leading line feed. The gaps after the first three items are lf(3) and
    // the later ones lf(2), so the upper items stand further apart. Changing a count moves every
    // later line of the text down or up.
    return body::Text()
        .item({
            u" Sinalar os feitos da vida de Bremondo e da súa",
            u"   cronoloxía que parezan máis salientables.",
        })
        .lf(3)
        .item({
            u" Usar a terra, a investigación, o descoñecido e os",
            u"   detalles ao inventar contos ou poemas.",
        })
        .lf(3)
        .item({
            u" Ler «Lume do Serán», resumilo e recitar na aula",
            u"   os poemas escollidos, en público e a varias",
            u"   voces á vez.",
        })
        .lf(3)
        .item({
            u" Ler «Os Tesouros do Bral» e resumir os seus",
            u"   cinco contos; o alumnado cambia personaxes e",
            u"   trama, e despois faise unha lectura pública.",
        })
        .lf(2)
        .item({
            u" Escribir cada quen un poema con dous dos",
            u"   elementos máis queridos polo escritor: a",
            u"   investigación e a terra.",
        })
        .lf(2)
        .item({
            u" Dar a coñecer o poema ao resto da clase",
            u"   cunha lectura en voz alta.",
        })
        .lf(2)
        .item({
            u" Escribir un epigrama, só ou en grupo, baixo un",
            u"   heterónimo.",
        });
}

// Items 3, 4 and 6 keep their continuation lines one blank short of the others.
QString activities() {
    // Items 3, 4 and 6 are built from bullet, line, lf and blank instead of item, so their
    // continuation indent comes from blank() plus the literal's two blanks. Item 6's third line
    // follows a bare lf and carries its three blanks in the literal instead. Item 2's first line
    // is the longest in this text.
    return body::Text()
        .lf()
        .item({
            u" Lectura e análise na aula dos dous libros:",
            u"   xénero, argumento, personaxes e apéndices.",
        })
        .lf(2)
        .item({
            u" Ver e comentar 'Vida e Voz', 'Falan Escritor@s', 'Falan Alumn@s',",
            u"   'Primeiro Poema', 'Arco da Vella' e 'Rap de Tarabel'.",
        })
        .lf(2)
        .bullet()
        .line(u" Compoñer en grupo unha canción a partir dun poema")
        .lf()
        .blank()
        .line(u"  de «Lume do Serán» e presentala na clase.")
        .lf(2)
        .bullet()
        .line(u" Escribir cada quen un poema libre, de 30 versos")
        .lf()
        .blank()
        .line(u"  como máximo, cos elementos terra e investigación.")
        .lf(2)
        .item({
            u" Escribir un epigrama, só ou en grupo, baixo un",
            u"   heterónimo.",
        })
        .lf(2)
        .bullet()
        .line(u" Escribir un conto curto, de 10 páxinas como")
        .lf()
        .blank()
        .line(u"  máximo, proposto polo profesorado, cos catro")
        .lf()
        .line(u"   elementos citados na metodoloxía.");
}

// Used for the Secuenciacion section, which shows in the activities label like activities does.
QString sequencing() {
    // Only two items, each preceded by lf(4), so the text starts four line feeds down and the two
    // blocks stand well apart. The first item runs to six lines and the second to three.
    return body::Text()
        .lf(4)
        .item({
            u" Esta UD pode traballarse en maio, o mes das",
            u"   flores, cando o Día das Letras Galegas nos",
            u"   lembra a importancia da nosa lingua. É un bo",
            u"   momento para que o alumnado invente e escriba",
            u"   poemas e contos. A data concreta decídea o",
            u"   profesorado.",
        })
        .lf(4)
        .item({
            u" Calcúlanse oito sesións de 50 minutos cada",
            u"   unha; o profesorado pode axustar este",
            u"   calendario ás necesidades do grupo.",
        });
}

// Item 13 keeps its second line under the titles, nine blanks in.
QString resourcesMain(const QString& longRuleLine) {
    // Follows the same heading-then-rule pattern as introduction, with Rules::longRule under a
    // wider title. Ten one-line items are separated by single lf, then items 11 and 12 take two
    // lines each. Item 13 is built from bullet and line so that its second line carries nine
    // written blanks. Item 14 closes the list, and the Recursos section's tail continues it. The
    // items' first lines start with two blanks, one more than in the other texts.
    return body::Text()
        .lf(2)
        .line(u"                         RECURSOS BIBLIOGRÁFICOS E VIRTUAIS")
        .lf()
        .line(u"                         ")
        .rule(longRuleLine)
        .lf()
        .item({u"  Bremondo: «Lume do Serán». Ed. Lucerna, 1934."})
        .lf()
        .item({u"  Bremondo: «Os Tesouros do Bral». Ourive, 1952."})
        .lf()
        .item({u"  Bremondo: «Epigramas de Fuco Tarelo». Ed. Tarabel, 1966."})
        .lf()
        .item({u"  B. Vilaboa: «Bremondo, unha vida». Faiado, 1989."})
        .lf()
        .item({u"  T. Rañal: «O mestre de Tarabel». Brétema, 1996."})
        .lf()
        .item({u"  F. Louzao: «Lembranzas da escola». Faiado, 1999."})
        .lf()
        .item({u"  I. Corzón: «Lume e tesouro». Brétema, 2001."})
        .lf()
        .item({u"  R. Pazos: «A poesía de Bremondo». Faiado, 2003."})
        .lf()
        .item({u"  Varios autores: «Epigramas para Bremondo». Brétema, 2005."})
        .lf()
        .item({u"  Serie «Cadernos Bremondo», 1 a 6. VELK, 1998-2006."})
        .lf()
        .item({
            u"  B. Vilaboa: «Bremondo e a terra». Conferencia, 2007.",
            u"   Vídeo do congreso virtual: formacion.velk.example",
        })
        .lf()
        .item({
            u"  I. Corzón: «O Bral e os tesouros». Conferencia, 2007.",
            u"   Vídeo do congreso virtual: formacion.velk.example",
        })
        .lf()
        .bullet()
        .line(u"  Vídeos 'Vida e Voz', 'Falan Escritor@s', 'Falan Alumn@s',")
        .lf()
        .line(u"         'Primeiro Poema', 'Arco da Vella', 'Rap de Tarabel', en Vidaria.")
        .lf()
        .item({u"  Música de fondo: «Peleriño», na voz de Sabela Doural."});
}

// Begins with lf and not with an item, since it is added after resourcesMain's last item as the
// Recursos section's tail. The text then gives three one-line items that start with two blanks,
// matching resourcesMain.
QString resourcesTail() {
    return body::Text()
        .lf()
        .item({u"  Reprodutor VLC Media Player 0.8.6c: vlc.example.org"})
        .lf()
        .item({u"  Cuestionario F20, de Lois Carballal: f20.example.net"})
        .lf()
        .item({u"  Programa feito en C++ coa biblioteca libre Qt 6."});
}

// Shown by the Biografia writer button, tab index 13.
QString biography() {
    // Six items separated by lf(2), with no leading line feed, so the first item starts on the
    // label's first line. Five items take three or four lines; the last runs to five.
    return body::Text()
        .item({
            u" 1904. Nace en Tarabel o 3 de maio. Aínda escolar,",
            u"   publica os primeiros poemas en xornais da",
            u"   comarca, como «A Voz de Castrodouro».",
        })
        .lf(2)
        .item({
            u" 1922. Con outros mozos funda en Castrodouro a",
            u"   revista literaria «Lucerna». Nela aparece en",
            u"   1923 «O Merlo», o seu primeiro poema escrito",
            u"   en galego.",
        })
        .lf(2)
        .item({
            u" 1925. Remata os estudos de Maxisterio e dá o seu",
            u"   primeiro discurso coñecido, en defensa da",
            u"   lingua, no Ateneo de Castrodouro.",
        })
        .lf(2)
        .item({
            u" 1927. Primeira escola como mestre, en Loureda.",
            u"   Comprométese coa política galeguista, e en",
            u"   1929 morre o seu pai, unha perda moi dura.",
        })
        .lf(2)
        .item({
            u" 1931. Casa con Maruxa Ventosela, mestra coma el.",
            u"   Terán dous fillos: Uxía, en 1933, e Anxo,",
            u"   en 1936.",
        })
        .lf(2)
        .item({
            u" Obras principais: «Lume do Serán» (1934), «Os",
            u"   Tesouros do Bral» (1952), «Epigramas de Fuco",
            u"   Tarelo» (1966) e «Camiños de castros» (1971).",
            u"   Morre en Castrodouro o 21 de novembro de 1981,",
            u"   aos 77 anos.",
        });
}

// Shown by the Anacos writer button.
QString lifeDetails() {
    // Six items, each preceded by lf(2), so unlike biography it opens with two line feeds. The
    // items run two to four lines each, with the second-level indent of three blanks throughout.
    return body::Text()
        .lf(2)
        .item({
            u" Lembra a súa irmá Ermitas: «Con sete anos xa",
            u"   facía versos nas marxes do catecismo, e nunca",
            u"   máis deixou de escribir».",
        })
        .lf(2)
        .item({
            u" De neno tiña paixón por saber. Esa fame fixo del",
            u"   un investigador da cultura, da literatura, da",
            u"   arqueoloxía e da historia.",
        })
        .lf(2)
        .item({
            u" Foi mestre toda a vida e ensinaba o que sabía",
            u"   con palabras sinxelas, ao alcance de todos.",
        })
        .lf(2)
        .item({
            u" O compromiso coa súa terra veu da familia e da",
            u"   casa da tía Pepa, en Castrodouro, onde viviu",
            u"   de estudante e onde se xuntaban galeguistas",
            u"   para falar de libros e do futuro do país.",
        })
        .lf(2)
        .item({
            u" Gardou un arquivo enorme: manuscritos, cartas,",
            u"   folletos e recortes de prensa que hoxe son un",
            u"   tesouro para quen investiga.",
        })
        .lf(2)
        .item({
            u" O seu fillo Anxo definiuno así: «Escritor,",
            u"   conferenciante, editor, arqueólogo, investigador».",
        });
}

// Shown by the Cousiñas writer button.
QString tastes() {
    // Seven items with lf(2) between them and no leading feed. The last item runs five lines and
    // holds a quotation spanning three of them, so editing its wording means re-splitting those
    // lines by hand.
    return body::Text()
        .item({
            u" Gustaba do primitivo e das orixes das cousas, e",
            u"   tiña curiosidade polos detalles máis pequenos.",
        })
        .lf(2)
        .item({
            u" Atraíano a prehistoria e a literatura medieval,",
            u"   sobre todo a galega, e a investigación que trae",
            u"   de novo á luz o que estaba esquecido.",
        })
        .lf(2)
        .item({
            u" Saber e comunicar: esa era a súa norma. Estaba",
            u"   orgulloso de canto aprendera preguntando á",
            u"   xente das aldeas e aos vellos mestres.",
        })
        .lf(2)
        .item({
            u" Percorría a pé montes e aldeas, entre arqueólogo",
            u"   e etnógrafo, á procura de castros e lendas.",
        })
        .lf(2)
        .item({
            u" Os poetas que máis admiraba: os galegos Amaro",
            u"   Feixó e Dores Arcos, e os franceses Lucien",
            u"   Tavel e Odile Marsan.",
        })
        .lf(2)
        .item({
            u" Ía ao faladoiro de sobremesa do Café Lareira, xa",
            u"   pechado, con escritores e pintores.",
        })
        .lf(2)
        .item({
            u" Asinaba epigramas cómicos como Fuco Tarelo, e",
            u"   remataba os seus libros con colofóns enxeñosos",
            u"   coma este: «Acabouse de imprimir en Tarabel,",
            u"   cando cantaba o merlo e o impresor asubiaba",
            u"   con ganas de xantar».",
        });
}

// Shown by the Historias writer button, the last of the menu.
QString publisher() {
    // Three items of ten, fourteen and two lines, separated by a single lf each rather than the
    // lf(2) the other writer texts use. This makes it the longest of the writer texts.
    return body::Text()
        .item({
            u" En 1949 fundou co seu amigo Manecho Outeiral a",
            u"   Libraría Ourive, libraría e editorial á vez.",
            u"   Na porta líase: «Aquí véndense libros e tamén",
            u"   se fan». Os primeiros libros saíron en 1950,",
            u"   impresos con moito coidado, en tiraxes curtas",
            u"   de 300 exemplares numerados e en papel de fío",
            u"   escollido. Tivo dúas coleccións, «Candea», de",
            u"   poesía, e «Mámoa», de estudos. Os últimos",
            u"   libros da casa apareceron en 1963, e entre",
            u"   eles había obras de mozos poetas.",
        })
        .lf()
        .item({
            u" En 1965 fundou cos seus irmáns Ermitas e Xan",
            u"   as Edicións Tarabel, unha editorial familiar",
            u"   que quería levar os libros a todas as casas:",
            u"   libros baratos, de peto, para toda a xente.",
            u"   Tivo tres coleccións: «Peto», con 48 títulos",
            u"   (1965-1976); «Fiadeiro», de contos, con 22",
            u"   títulos (1967-1974), e «Terra e Xente», de",
            u"   divulgación, con 15 títulos (1969-1977).",
            u"   Alí saíron, entre outros, «Epigramas de Fuco",
            u"   Tarelo», «Camiños de castros» e «Contos da",
            u"   Serra Alta», de Xan. En 1978, xa maior,",
            u"   vendeu os libros que quedaban á Editorial",
            u"   Brétema, de Castrodouro. Así rematou a",
            u"   aventura editorial da familia.",
        })
        .lf()
        .item({
            u" Foi un verdadeiro ourive de libros. O seu lema:",
            u"   «Un libro ben feito é unha casa para a palabra».",
        });
}

}  // namespace texts
