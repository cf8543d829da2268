import { evaluateFormula } from "./evaluator";
import type { EvaluationContext } from "./formula";
import type { Value } from "./values";
import { Workbook, type CellMap } from "./workbook";

const FORMULA_CELL = "L!Z150";

/** The stored value of a formula placed on sheet L beside the given cells. */
function compute(formula: string, cellsL: CellMap = {}, cellsR: CellMap = {}): Value {
  const workbook = new Workbook();
  workbook.addSheet("L");
  workbook.addSheet("R");
  workbook.fromJSON({ L: cellsL, R: cellsR });
  workbook.setCell(FORMULA_CELL, formula);
  workbook.recalc();
  return workbook.getCell(FORMULA_CELL).value;
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => vi.restoreAllMocks());

type Row = [formula: string, expected: Value, cells?: CellMap];

function checkAll(rows: Row[]) {
  it.each(rows)("%s gives %o", (formula, expected, cells) => {
    expect(compute(formula, cells)).toEqual(expected);
  });
}

describe("literals and escapes", () => {
  checkAll([
    ["=5", 5],
    ["=5.", 5],
    ["=.5", 0.5],
    ["=1e3", 1000],
    ["=2.5E-1", 0.25],
    ["=1e+2", 100],
    ['="a\\nb\\tc\\rd"', "a\nb\tc\rd"],
    ["='it\\'s'", "it's"],
    ['="say \\"hi\\""', 'say "hi"'],
    ['="\\x41\\u0436"', "Aж"],
    ['="\\b\\f\\v\\0"', "\b\f\v\0"],
    ['="\\q\\\\"', "q\\"],
    ["='a\"b'", 'a"b'],
    ["=true", true],
    ["=false", false],
    ["=", undefined],
    ["=   ", undefined],
    ['=[1,"a",[]]', [1, "a", []]],
    ["=[]", []],
  ]);
});

describe("malformed formulas fail with #ERROR!", () => {
  checkAll([
    ["=TRUE", "#ERROR!"],
    ["=0x10", "#ERROR!"],
    ["=1,5.5.5", "#ERROR!"],
    ["=2x", "#ERROR!"],
    ["=1;5", "#ERROR!"],
    ["=5%", "#ERROR!"],
    ['="open', "#ERROR!"],
    ["='mixed\"", "#ERROR!"],
    ['="\\x4"', "#ERROR!"],
    ['="\\u12G4"', "#ERROR!"],
    ["=(1+2", "#ERROR!"],
    ["=1+", "#ERROR!"],
    ["=)", "#ERROR!"],
    ["=[1,,2]", "#ERROR!"],
    ["=СУММ(1,)", "#ERROR!"],
    ["=1 2", "#ERROR!"],
    ["=A1=B1", "#ERROR!"],
    ["=A1<>B1", "#ERROR!"],
    ["=foo", "#ERROR!"],
    ["=НЕТТАКОЙ(1)", "#ERROR!"],
    ["=1?2", "#ERROR!"],
    ["=@", "#ERROR!"],
    ["=-2**2", "#ERROR!"],
    ["=!2**2", "#ERROR!"],
    ["=-(2)**2", "#ERROR!"],
  ]);
});

describe("what is and is not a reference", () => {
  const cells = { A1: 3, A90: 90, A149: 149, A150: 150, B7: "x", C1: true };
  it.each<Row>([
    ["=A1", 3],
    ["=A90+A149", 239],
    ["=A150", 150],
    ["=B7", "x"],
    ["=C1", true],
    ["=D1", 0],
    ["=L!A1", 3],
    ["=R!A1", 5],
    ["=a1", "#ERROR!"],
    ["=A0", "#ERROR!"],
    ["=A01", "#ERROR!"],
    ["=A151", "#ERROR!"],
    ["=AA1", "#ERROR!"],
    ["=A1B", "#ERROR!"],
    ["=1A1", "#ERROR!"],
    ["=A1ы", "#ERROR!"],
    ["=_A1", "#ERROR!"],
    ["=1R!A1", "#ERROR!"],
    ["=X!A1", "#ERROR!"],
    ["=R!a1", "#ERROR!"],
    ['="A1"', "A1"],
    ["=A1!=3", false],
  ])("%s gives %o", (formula, expected) => {
    expect(compute(formula, cells, { A1: 5 })).toEqual(expected);
  });
});

describe("ranges", () => {
  const cells = { A1: 1, A3: "x", B1: "12 шт", B2: true, B3: " -1.5e2abc", C1: 1 / 0 };
  it.each<Row>([
    ["=A1:A3", [1, 0, 0]],
    ["=B1:B3", [12, 0, -150]],
    ["=A1:B2", [1, 12, 0, 0]],
    ["=A3:A1", []],
    ["=B1:A1", []],
    ["=C1:C1", [Infinity]],
    ["=R!A1:A2", [7, 0]],
    ["=СУММ(A1:A3)", 1],
    ["=СЧЁТ(A1:A3)", 3],
    ["=СЧЁТ(A1,A2,A3)", 2],
    ["=СУММ(A3:A1)", 0],
    ["=A1:R!A2", "#ERROR!"],
  ])("%s gives %o", (formula, expected) => {
    expect(compute(formula, cells, { A1: 7 })).toEqual(expected);
  });
});

describe("operators and precedence", () => {
  checkAll([
    ["=1,5", 5],
    ["=(1,2)*3", 6],
    ["=1+2*3", 7],
    ["=(1+2)*3", 9],
    ["=2**3**2", 512],
    ["=2**-1", 0.5],
    ["=(-2)**2", 4],
    ["=-2*-2", 4],
    ["=1-1-1", -1],
    ["=7%3", 1],
    ["=-7%3", -1],
    ["=1/0", Infinity],
    ["=-1/0", -Infinity],
    ["=0/0", NaN],
    ["=5|3", 7],
    ["=5^3", 6],
    ["=5&3", 1],
    ["=~5", -6],
    ["=4294967297|0", 1],
    ["=1<<3", 8],
    ["=-8>>1", -4],
    ["=-1>>>28", 15],
    ["=1|2==2", 1],
    ["=1+1<<1", 4],
    ["=1<2==true", true],
    ["=1==1", true],
    ['="1"==1', true],
    ['="1"===1', false],
    ["=true==1", true],
    ['=[1,2]=="1,2"', true],
    ["=[1]==[1]", false],
    ["=[]==false", true],
    ["=0/0==0/0", false],
    ["=ЕСЛИ(0,1)==0", false],
    ["=ЕСЛИ(0,1)==ЕСЛИ(0,2)", true],
    ["=1!=2", true],
    ['=1!=="1"', true],
    ['="b">"a"', true],
    ['="a"<"B"', false],
    ['="10"<"9"', true],
    ['="10"<9', false],
    ["=[2]>[10]", true],
    ["=1<0/0", false],
    ["=1>=0/0", false],
    ["=1<=1", true],
    ["=1?2:3", 2],
    ["=0?2:3", 3],
    ["=0?1:0?2:3", 3],
    ['=""||"x"', "x"],
    ["=2&&3", 3],
    // An unknown sheet or function fails the whole formula, also on a side never evaluated.
    ["=1||X!A1", "#ERROR!"],
    ["=0&&X!A1", "#ERROR!"],
    ["=0&&FOO()", "#ERROR!"],
    ["=1?1:X!A1", "#ERROR!"],
    ["=0?ФУНК(1):1", "#ERROR!"],
    ["=ЕСЛИ(1,1,X!A1)", "#ERROR!"],
    ["=И(0,X!A1)", "#ERROR!"],
    ['="a"+1', "a1"],
    ["=true+1", 2],
    ["=[1,2]+1", "1,21"],
    ["=1+ЕСЛИ(0,1)", NaN],
    ['=""+ЕСЛИ(0,1)', ""],
    ["=-true", -1],
    ['=+"3"', 3],
    ['=!"0"', false],
    ['=!"false"', false],
    ["=![]", false],
    ['=!""', true],
    ["=!(0/0)", true],
    ["=!!2", true],
  ]);
});

describe("number form and text form", () => {
  checkAll([
    ['="5"*"2"', 10],
    ['=" \\t12\\n "*1', 12],
    ['="\\u00A0\\uFEFF\\u20281\\u3000"*1', 1],
    ['="\\u200B1"*1', NaN],
    ['=""*1', 0],
    ['="  "*1', 0],
    ['="-1.5e2"*1', -150],
    ['="0x1A"*1', 26],
    ['="0o17"*1', 15],
    ['="0b101"*1', 5],
    ['="0X1A"*1', NaN],
    ['=" 0O17"*1', NaN],
    ['="0B101"*1', NaN],
    ['="Infinity"*1', Infinity],
    ['="-Infinity"*1', -Infinity],
    ['="1,5"*1', NaN],
    ['="1 000"*1', NaN],
    ["=[5]*2", 10],
    ["=[1,2]*2", NaN],
    ["=[]*2", 0],
    ["=ЕСЛИ(0,1)*1", NaN],
    ['=""+1e21', "1e+21"],
    ['=""+1e-7', "1e-7"],
    ['=""+0.000001', "0.000001"],
    ['=""+123456789012345680000', "123456789012345680000"],
    ['=""+(0.1+0.2)', "0.30000000000000004"],
    ['=""+(1/0)+(-1/0)+(0/0)', "Infinity-InfinityNaN"],
    ['=""+true', "true"],
    ['=""+[1,[2,3],ЕСЛИ(0,1),"a"]', "1,2,3,,a"],
  ]);
});

describe("reading cells", () => {
  checkAll([
    ["=B1*2", NaN, { B1: "1x" }],
    ["=B1+2", "1x2", { B1: "1x" }],
    ["=2-A1", 7, { A1: -5 }],
    ["=A1+1", 1, {}],
    ["=A1", 0, { A1: "=[1,2]" }],
  ]);

  it("reads another cell through the display rule, but not values within one formula", () => {
    const workbook = new Workbook();
    workbook.addSheet("L");
    workbook.fromJSON({ L: { A1: "=0.1+0.2", B1: "=A1", C1: "=A1*3", D1: '=""+A1' } });
    workbook.recalc();
    expect(workbook.getCell("L!A1").value).toBe(0.30000000000000004);
    expect(workbook.getValue("L!A1")).toBe(0.3);
    expect(workbook.getCell("L!B1").value).toBe(0.3);
    expect(workbook.getValue("L!C1")).toBe(0.9);
    expect(workbook.getValue("L!D1")).toBe("0.3");
  });
});

describe("functions", () => {
  const range = { A1: 1, A3: "x" };
  checkAll([
    ['=СУММ(1,"2",true,[3,4])', 8],
    ["=СУММ()", 0],
    ["=СУММ([1,[2]])", 1],
    ["=СУММ(1,0/0)", NaN],
    ['=СРЗНАЧ(1,2,"x")', 1.5],
    ["=СРЗНАЧ()", 0],
    ["=СРЗНАЧ(A1:A3)", 1 / 3, range],
    ['=СЧЁТ(1,"2",[3,4],0/0)', 4],
    ["=МАКС(1,5,9)", 5],
    ["=МАКС(A1:A3)", "#ЗНАЧ!", range],
    ['=МАКС("1",2)', "#ЗНАЧ!"],
    ["=МАКС(1)", "#ЗНАЧ!"],
    ["=МАКС(1,1/0)", "#ЧИСЛО!"],
    ["=МИН(A1:A3)", 0, range],
    ['=МИН(3,"1",2)', 2],
    ["=МИН()", 0],
    ["=ЕСЛИ(A1>0,1,2)", 1, range],
    ["=ЕСЛИ(0,1)", undefined],
    ["=если(A1>0,1,2)", 1, range],
    ["=если(a1>0,1,2)", "#ERROR!", range],
    ["=И()", true],
    ["=И(1,[0])", true],
    ["=И(1,0)", false],
    ["=ИЛИ()", false],
    ['=ИЛИ(0,"")', false],
    ['=ИЛИ(0,"0")', true],
    ["=ИЛИ(A1,A2)", true, range],
    ["=НЕ(0)", true],
    ['=СЦЕПИТЬ("a",1,true,[1,2],ЕСЛИ(0,1))', "a1true1,2"],
    ["=СЦЕПИТЬ()", ""],
    ['=ДЛСТР("абв")', 3],
    ['=ДЛСТР("😀")', 2],
    ['=ДЛСТР("")', 0],
    ["=ДЛСТР(0)", 0],
    ["=ДЛСТР([1,2])", 2],
    ["=ДЛСТР(5)", undefined],
    ["=ДЛСТР(true)", undefined],
    ['=ПРОПИСН("abcё")', "ABCЁ"],
    ["=ПРОПИСН(0)", ""],
    ["=ПРОПИСН(5)", "#ERROR!"],
    ['=СТРОЧН("АБВ")', "абв"],
    ["=СТРОЧН(true)", "#ERROR!"],
    ['=СЖПРОБЕЛЫ("  a  b \\n")', "a  b"],
    ["=СЖПРОБЕЛЫ(false)", ""],
    ["=СЖПРОБЕЛЫ([1])", "#ERROR!"],
    ["=ОКРУГЛ(2.5)", 3],
    ["=ОКРУГЛ(-2.5)", -2],
    ["=ОКРУГЛ(1234.5,-2)", 1200],
    ["=ОКРУГЛ(3.14159,2)", 3.14],
    ['=ОКРУГЛ("2.5")', 3],
    ["=ОКРУГЛ(2.5,ДЛСТР(5))", NaN],
    ["=ОКРУГЛВВЕРХ(-1.5)", -1],
    ["=ОКРУГЛВВЕРХ(1.21,1)", 1.3],
    ["=ОКРУГЛВНИЗ(-1.5)", -2],
    ["=ОКРУГЛВНИЗ(1.29,1)", 1.2],
    ["=ОКРВВЕРХ(7,5)", 10],
    ["=ОКРВВЕРХ(2.1)", 3],
    ["=ОКРВВЕРХ(7,0)", 0],
    ['=ОКРВВЕРХ(7,"0")', NaN],
    ["=ОКРВНИЗ(7,5)", 5],
    ["=ОКРВНИЗ(-2.1)", -3],
    ["=ОКРВНИЗ(7,0)", 0],
    ["=ЦЕЛОЕ(-1.5)", -2],
    ["=ОТБР(-1.59,1)", -1.5],
    ["=ОТБР(1.99)", 1],
    ["=ОКРУГЛТ(7,5)", 5],
    ["=ОКРУГЛТ(7.5,5)", 10],
    ["=ОКРУГЛТ(7,0)", 0],
    ["=ОКРУГЛТ(7)", NaN],
    ["=КОРЕНЬ(16)", 4],
    ["=КОРЕНЬ(-4)", "#ЧИСЛО!"],
    ["=КОРЕНЬ(1/0)", "#ЧИСЛО!"],
    ['=КОРЕНЬ("4")', "#ЗНАЧ!"],
    ["=КОРЕНЬ(B1)", "#ЗНАЧ!", { B1: "4x" }],
    ["=СТЕПЕНЬ(2,10)", 1024],
    ["=СТЕПЕНЬ(-8,1/3)", "#ЧИСЛО!"],
    ["=СТЕПЕНЬ(10,400)", "#ЧИСЛО!"],
    ["=СТЕПЕНЬ(0/0,2)", "#ЧИСЛО!"],
    ['=СТЕПЕНЬ("2",2)', "#ЗНАЧ!"],
    ["=БОЛЬШЕ(2,1)", true],
    ["=МЕНЬШЕ(2,1)", false],
    ['=БОЛЬШЕ("2",1)', "#ЗНАЧ!"],
    ["=МЕНЬШЕ(1,1/0)", "#ЧИСЛО!"],
    ["=ABS(-3)", 3],
    ["=abs(-3)", 3],
    ['=ABS("-3")', "#ЗНАЧ!"],
    ["=ABS(-1/0)", "#ЧИСЛО!"],
    ["=сумм(1,2)", 3],
    ["=СУММ (1, 2)", 3],
    ["=1СУММ(1)", "#ERROR!"],
  ]);

  it("draws random numbers within their bounds", () => {
    for (let draw = 0; draw < 50; draw++) {
      const u = compute("=СЛУЧ()") as number;
      expect(u >= 0 && u < 1).toBe(true);
      expect([1, 2, 3]).toContain(compute("=СЛУЧМЕЖДУ(1,3)"));
      const decimal = compute("=СЛУЧДР(5,1,2)") as number;
      expect(decimal >= 1 && decimal <= 5).toBe(true);
      expect(Math.round(decimal * 100)).toBeCloseTo(decimal * 100, 8);
    }
  });

  it.each<Row>([
    ['=СЛУЧМЕЖДУ("1",1)', "01"],
    ["=СЛУЧДР(3,3,-1)", 3],
    ["=СЛУЧДР(2.25,2.25,1)", 2.3],
    ['=СЛУЧДР("1",2)', "#ЗНАЧ!"],
    ["=СЛУЧДР(1,2,ЕСЛИ(0,1))", "#ЗНАЧ!"],
    ["=СЛУЧДР(1,1/0)", "#ЧИСЛО!"],
  ])("%s gives %o", (formula, expected) => {
    expect(compute(formula)).toEqual(expected);
  });
});

describe("the ЕПУСТО special form reads content, not value", () => {
  checkAll([
    ["=ЕПУСТО(A1)", true],
    ["=ЕПУСТО( A1 )", true],
    ["=ЕПУСТО(R!A1)", true],
    ["=епусто(A1)", false],
    ["=ЕПУСТО((A1))", false],
    ['=ЕПУСТО("")', true],
    ["=ЕПУСТО(A1)", false, { A1: '=""' }],
    ["=ЕПУСТО(A1)", false, { A1: "=" }],
    ["=ЕПУСТО(A1)", false, { A1: 0 }],
    ["=ЕПУСТО(X!A1)", "#ERROR!"],
  ]);
});

describe("evaluateFormula", () => {
  const values: Record<string, Value> = { "S!0,0": 2, "S!1,0": "4 pcs" };
  const context: EvaluationContext = {
    getValue: (sheet, row, col) => values[`${sheet}!${row},${col}`],
    getContent: () => undefined,
    hasSheet: (name) => name === "S",
    functions: new Map([["DOUBLE", (value: Value) => (value as number) * 2]]),
  };

  it("evaluates a body against any context and fails on what the context lacks", () => {
    expect(evaluateFormula("double(A1)", "S", context)).toBe(4);
    expect(evaluateFormula("A1:A2", "S", context)).toEqual([2, 4]);
    expect(() => evaluateFormula("A1 +", "S", context)).toThrow(/ends where a value/);
    expect(() => evaluateFormula("T!A1", "S", context)).toThrow('Sheet "T" not found');
    expect(() => evaluateFormula("СУММ(1)", "S", context)).toThrow(/unknown function СУММ/);
  });
});

describe("evaluation inside a function", () => {
  it("gives the outer formula its own sheet and cells back after a nested evaluation", () => {
    const inner: EvaluationContext = {
      getValue: () => 100,
      getContent: () => 100,
      hasSheet: (name) => name === "X",
      functions: new Map(),
    };
    const workbook = new Workbook();
    workbook.addSheet("L");
    workbook.fromJSON({ L: { A1: 2, B1: "=A1+ВНУТРИ()+A1" } });
    workbook.addFunction("ВНУТРИ", () => evaluateFormula("A1*3", "X", inner));
    expect(workbook.getValue("L!B1")).toBe(304);
  });
});
