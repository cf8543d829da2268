import { contentDispositionFileName, protocolFileName } from "./protocolFileName";

describe("protocol file name", () => {
  const QUOTED = 'attachment; filename="P-17.xlsx"';
  it.each([
    ["a text in A1, with forbidden characters", "Протокол 12/5", QUOTED, "Протокол 12_5.xlsx"],
    ["every forbidden character", 'a<b>c:d"e/f\\g|h?i*j', null, "a_b_c_d_e_f_g_h_i_j.xlsx"],
    ["a text in A1 with surrounding blanks", "  Весы 7  ", null, "Весы 7.xlsx"],
    ["empty A1 and a quoted header name", "", QUOTED, "P-17.xlsx"],
    ["empty A1 and a bare header name", "", "attachment; filename=P-18.xlsx; size=3", "P-18.xlsx"],
    [
      "blanks in A1 and a single-quoted name",
      "   ",
      "attachment; filename='P 19.xlsx'",
      "P 19.xlsx",
    ],
    ["empty A1 and no header", "", null, "Измените R!A1.xlsx"],
    ["empty A1 and a header without a name", "", "attachment", "Измените R!A1.xlsx"],
    ["empty A1 and an empty name", "", 'attachment; filename=""', "Измените R!A1.xlsx"],
    ["nothing in A1", undefined, QUOTED, "P-17.xlsx"],
    ["the number 0 in A1", 0, QUOTED, "P-17.xlsx"],
    ["false in A1", false, QUOTED, "P-17.xlsx"],
    ["the number 123 in A1, whatever the header", 123, QUOTED, "Измените R!A1.xlsx"],
    ["true in A1", true, QUOTED, "Измените R!A1.xlsx"],
    ["an error value in A1 is a text", "#ЗНАЧ!", null, "#ЗНАЧ!.xlsx"],
  ])("%s", (_case, a1, header, expected) => {
    expect(protocolFileName(a1, header)).toBe(expected);
  });

  it("takes the first name of the backend's header, the ASCII one", () => {
    const header = "attachment; filename=\"protocol-4.xlsx\"; filename*=UTF-8''%D0%92.xlsx";
    expect(contentDispositionFileName(header)).toBe("protocol-4.xlsx");
  });
});
