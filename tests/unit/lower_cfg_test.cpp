// The lowering of a project to the flow module: exact JSON of tiny programs for each
// statement and expression form, every rejection with its line, and proof through
// the Go emitter that the lowered programs print what the source means.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "captured_run.h"
#include "flow/flow.h"
#include "lower/lower.h"
#include "lower/prune.h"
#include "lower/state.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"

namespace {

// A project written into a fresh folder: path below the root -> content.
using Files = std::map<std::string, std::string>;

// The lowered module and its error text. Every occurrence of the temporary folder's path in the
// text is replaced by "P", so expected messages do not depend on where the folder was made.
struct Lowered {
    flow::Module module;
    std::string error;  // the folder's path written as "P"
};

// Writes each file below a fresh folder, making its parent folders first so nested paths such as
// src/util/u.vel work. Then it lowers the whole folder.
Lowered lowerProject(const Files& files) {
    support::TempDir dir("velora-lower-");
    for (const auto& [path, text] : files) {
        const std::string full = support::joinPath(dir.path(), path);
        support::makeDirs(support::parentDir(full));
        support::writeFile(full, text);
    }
    auto [module, error] = lower::LowerCFG(dir.path());
    // Each search starts again from the beginning. The loop ends because the replacement "P" never
    // contains the path.
    for (std::size_t at = error.find(dir.path()); at != std::string::npos; at = error.find(dir.path())) {
        error.replace(at, dir.path().size(), "P");
    }
    // Only the module and the text leave the function; the folder object goes out of scope here.
    return {std::move(module), std::move(error)};
}

// The indented JSON of the module of a project made of main.vel alone.
std::string jsonOf(const std::string& main) {
    const Lowered lowered = lowerProject({{"main.vel", main}});
    // A program given to jsonOf must lower cleanly. The JSON is written anyway, so a failure shows
    // both the error and the partial module.
    EXPECT_EQ(lowered.error, "");
    // true selects the indented form that the expected texts use.
    return flow::WriteJSON(lowered.module, true);
}

// A function whose body lowers to nothing is still one block 0, with Code and Slots null. Its ret
// takes the line of fn main, which is 2 here because of the leading blank line.
TEST(LowerCFG, EmptyMainIsOneBlockEndingInRetAtTheFunctionLine) {
    EXPECT_EQ(jsonOf("\nfn main() {\n}\n"), R"({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": null,
      "Blocks": [
        {
          "ID": 0,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 2
          }
        }
      ]
    }
  ]
})");
}

// main.vel: `declarations` from line 1, then fn main whose body lines follow it.
Files mainWith(const std::string& declarations, const std::string& body) {
    // With declarations of k lines, fn main is on line k + 1 and the n-th body line is on line k +
    // 1 + n.
    return {{"main.vel", declarations + "fn main() {\n" + body + "}\n"}};
}

const std::string kPoint = "struct P {\n  x: int\n}\n";  // main.main then starts on line 4

// One case: a description, the project's files and the exact indented JSON expected.
struct Shape {
    const char* what;
    Files files;
    const char* json;
};

// Slots are numbered from 1 with the parameters first, and every new value gets a fresh slot. A
// named variable is set by copying into its slot. A variable read in a condition is first copied
// to a fresh slot, while +=, method receivers and interpolation use the variable's slot directly.
// Blocks are numbered from 0, and each ends in one terminator: jump, branch with true and false
// targets, or ret. A void function's final ret carries the line of its fn.
TEST(LowerCFG, StatementAndExpressionFormsGiveTheirExactModule) {
    const Shape cases[] = {
        {"a while loop re-tests its condition block; += adds to the variable's own slot",
         {{"main.vel", "fn main() {\n  let i = 0\n  while i < 3 {\n    i += 1\n  }\n}\n"}},
         R"json({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": [
        {
          "Type": "int"
        },
        {
          "Type": "int",
          "Name": "i"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "const",
              "Dest": 1,
              "Text": "0",
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 2,
              "Args": [
                1
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "jump",
            "Targets": [
              1
            ],
            "Line": 3
          }
        },
        {
          "ID": 1,
          "Code": [
            {
              "Op": "copy",
              "Dest": 3,
              "Args": [
                2
              ],
              "Line": 3
            },
            {
              "Op": "const",
              "Dest": 4,
              "Text": "3",
              "Line": 3
            },
            {
              "Op": "lt",
              "Dest": 5,
              "Args": [
                3,
                4
              ],
              "Line": 3
            }
          ],
          "End": {
            "Op": "branch",
            "Args": [
              5
            ],
            "Targets": [
              2,
              3
            ],
            "Line": 3
          }
        },
        {
          "ID": 2,
          "Code": [
            {
              "Op": "const",
              "Dest": 6,
              "Text": "1",
              "Line": 4
            },
            {
              "Op": "add",
              "Dest": 7,
              "Args": [
                2,
                6
              ],
              "Line": 4
            },
            {
              "Op": "copy",
              "Dest": 2,
              "Args": [
                7
              ],
              "Line": 4
            }
          ],
          "End": {
            "Op": "jump",
            "Targets": [
              1
            ],
            "Line": 3
          }
        },
        {
          "ID": 3,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 1
          }
        }
      ]
    }
  ]
})json"},
        {"a for/in over an array: break leaves to the exit block, continue goes to the step block",
         {{"main.vel", "fn f(a: [2]bool) {\n  for x in a {\n    if x {\n      break\n    }\n    continue\n  }\n}\nfn main() {\n}\n"}},
         R"json({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.f",
      "Params": 1,
      "Return": "void",
      "Slots": [
        {
          "Type": "[2]bool",
          "Name": "a"
        },
        {
          "Type": "[2]bool"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "copy",
              "Dest": 2,
              "Args": [
                1
              ],
              "Line": 2
            },
            {
              "Op": "const",
              "Dest": 3,
              "Text": "0",
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 4,
              "Args": [
                3
              ],
              "Line": 2
            },
            {
              "Op": "len",
              "Dest": 5,
              "Args": [
                2
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "jump",
            "Targets": [
              1
            ],
            "Line": 2
          }
        },
        {
          "ID": 1,
          "Code": [
            {
              "Op": "lt",
              "Dest": 6,
              "Args": [
                4,
                5
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "branch",
            "Args": [
              6
            ],
            "Targets": [
              2,
              4
            ],
            "Line": 2
          }
        },
        {
          "ID": 2,
          "Code": [
            {
              "Op": "index",
              "Dest": 7,
              "Args": [
                2,
                4
              ],
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 8,
              "Args": [
                7
              ],
              "Line": 3
            }
          ],
          "End": {
            "Op": "branch",
            "Args": [
              8
            ],
            "Targets": [
              5,
              6
            ],
            "Line": 3
          }
        },
        {
          "ID": 3,
          "Code": [
            {
              "Op": "const",
              "Dest": 9,
              "Text": "1",
              "Line": 2
            },
            {
              "Op": "add",
              "Dest": 10,
              "Args": [
                4,
                9
              ],
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 4,
              "Args": [
                10
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "jump",
            "Targets": [
              1
            ],
            "Line": 2
          }
        },
        {
          "ID": 4,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 1
          }
        },
        {
          "ID": 5,
          "Code": null,
          "End": {
            "Op": "jump",
            "Targets": [
              4
            ],
            "Line": 4
          }
        },
        {
          "ID": 6,
          "Code": null,
          "End": {
            "Op": "jump",
            "Targets": [
              7
            ],
            "Line": 3
          }
        },
        {
          "ID": 7,
          "Code": null,
          "End": {
            "Op": "jump",
            "Targets": [
              3
            ],
            "Line": 6
          }
        }
      ]
    },
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": null,
      "Blocks": [
        {
          "ID": 0,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 9
          }
        }
      ]
    }
  ]
})json"},
        {"a for/in over a list whose body returns: the step block is pruned, its slots stay",
         {{"main.vel", "fn f(xs: []int) -> int {\n  for x in xs {\n    return x\n  }\n  return 0\n}\nfn main() {\n}\n"}},
         R"json({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.f",
      "Params": 1,
      "Return": "int",
      "Slots": [
        {
          "Type": "[]int",
          "Name": "xs"
        },
        {
          "Type": "[]int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "copy",
              "Dest": 2,
              "Args": [
                1
              ],
              "Line": 2
            },
            {
              "Op": "const",
              "Dest": 3,
              "Text": "0",
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 4,
              "Args": [
                3
              ],
              "Line": 2
            },
            {
              "Op": "len",
              "Dest": 5,
              "Args": [
                2
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "jump",
            "Targets": [
              1
            ],
            "Line": 2
          }
        },
        {
          "ID": 1,
          "Code": [
            {
              "Op": "lt",
              "Dest": 6,
              "Args": [
                4,
                5
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "branch",
            "Args": [
              6
            ],
            "Targets": [
              2,
              3
            ],
            "Line": 2
          }
        },
        {
          "ID": 2,
          "Code": [
            {
              "Op": "index",
              "Dest": 7,
              "Args": [
                2,
                4
              ],
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 8,
              "Args": [
                7
              ],
              "Line": 3
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              8
            ],
            "Line": 3
          }
        },
        {
          "ID": 3,
          "Code": [
            {
              "Op": "const",
              "Dest": 11,
              "Text": "0",
              "Line": 5
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              11
            ],
            "Line": 5
          }
        }
      ]
    },
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": null,
      "Blocks": [
        {
          "ID": 0,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 7
          }
        }
      ]
    }
  ]
})json"},
        {"an else-if chain on a short-circuit &&: joins numbered after the blocks of the branches",
         {{"main.vel", "fn f(a: bool, b: bool) -> int {\n  if a && b {\n    return 1\n  } else if a {\n    return 2\n  }\n  return 3\n}\nfn main() {\n}\n"}},
         R"json({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.f",
      "Params": 2,
      "Return": "int",
      "Slots": [
        {
          "Type": "bool",
          "Name": "a"
        },
        {
          "Type": "bool",
          "Name": "b"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "int"
        },
        {
          "Type": "bool"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "copy",
              "Dest": 3,
              "Args": [
                1
              ],
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 4,
              "Args": [
                3
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "branch",
            "Args": [
              3
            ],
            "Targets": [
              1,
              2
            ],
            "Line": 2
          }
        },
        {
          "ID": 1,
          "Code": [
            {
              "Op": "copy",
              "Dest": 5,
              "Args": [
                2
              ],
              "Line": 2
            },
            {
              "Op": "copy",
              "Dest": 4,
              "Args": [
                5
              ],
              "Line": 2
            }
          ],
          "End": {
            "Op": "jump",
            "Targets": [
              2
            ],
            "Line": 2
          }
        },
        {
          "ID": 2,
          "Code": null,
          "End": {
            "Op": "branch",
            "Args": [
              4
            ],
            "Targets": [
              3,
              4
            ],
            "Line": 2
          }
        },
        {
          "ID": 3,
          "Code": [
            {
              "Op": "const",
              "Dest": 6,
              "Text": "1",
              "Line": 3
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              6
            ],
            "Line": 3
          }
        },
        {
          "ID": 4,
          "Code": [
            {
              "Op": "copy",
              "Dest": 7,
              "Args": [
                1
              ],
              "Line": 4
            }
          ],
          "End": {
            "Op": "branch",
            "Args": [
              7
            ],
            "Targets": [
              5,
              6
            ],
            "Line": 4
          }
        },
        {
          "ID": 5,
          "Code": [
            {
              "Op": "const",
              "Dest": 8,
              "Text": "2",
              "Line": 5
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              8
            ],
            "Line": 5
          }
        },
        {
          "ID": 6,
          "Code": null,
          "End": {
            "Op": "jump",
            "Targets": [
              7
            ],
            "Line": 4
          }
        },
        {
          "ID": 7,
          "Code": null,
          "End": {
            "Op": "jump",
            "Targets": [
              8
            ],
            "Line": 2
          }
        },
        {
          "ID": 8,
          "Code": [
            {
              "Op": "const",
              "Dest": 9,
              "Text": "3",
              "Line": 7
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              9
            ],
            "Line": 7
          }
        }
      ]
    },
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": null,
      "Blocks": [
        {
          "ID": 0,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 9
          }
        }
      ]
    }
  ]
})json"},
        {"a class: its record, a method with self first, a field assignment and a method call",
         {{"main.vel", "class C {\n  n: int\n  fn get() -> int {\n    return self.n\n  }\n}\nfn main() {\n  let c = C(1)\n  c.n = 2\n  print(c.get())\n}\n"}},
         R"json({
  "Records": [
    {
      "Name": "record:main.C",
      "Fields": [
        {
          "Name": "n",
          "Type": "int"
        }
      ]
    }
  ],
  "Version": 2,
  "Functions": [
    {
      "Name": "record:main.C.get",
      "Params": 1,
      "Return": "int",
      "Slots": [
        {
          "Type": "record:main.C",
          "Name": "self"
        },
        {
          "Type": "record:main.C"
        },
        {
          "Type": "int"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "copy",
              "Dest": 2,
              "Args": [
                1
              ],
              "Line": 4
            },
            {
              "Op": "field",
              "Dest": 3,
              "Args": [
                2
              ],
              "Text": "n",
              "Line": 4
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              3
            ],
            "Line": 4
          }
        }
      ]
    },
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": [
        {
          "Type": "int"
        },
        {
          "Type": "record:main.C"
        },
        {
          "Type": "record:main.C",
          "Name": "c"
        },
        {
          "Type": "int"
        },
        {
          "Type": "int"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "const",
              "Dest": 1,
              "Text": "1",
              "Line": 8
            },
            {
              "Op": "record",
              "Dest": 2,
              "Args": [
                1
              ],
              "Line": 8
            },
            {
              "Op": "copy",
              "Dest": 3,
              "Args": [
                2
              ],
              "Line": 8
            },
            {
              "Op": "const",
              "Dest": 4,
              "Text": "2",
              "Line": 9
            },
            {
              "Op": "setfield",
              "Args": [
                3,
                4
              ],
              "Text": "n",
              "Line": 9
            },
            {
              "Op": "call",
              "Dest": 5,
              "Args": [
                3
              ],
              "Text": "record:main.C.get",
              "Line": 10
            },
            {
              "Op": "print",
              "Args": [
                5
              ],
              "Line": 10
            }
          ],
          "End": {
            "Op": "ret",
            "Line": 7
          }
        }
      ]
    }
  ]
})json"},
        {"an enum value in a map literal, a map element assigned under a global const",
         {{"main.vel", "enum E {\n  A, B\n}\nconst K = \"k\"\nfn main() {\n  let m = {\"a\": E.B}\n  m[K] = 2.5\n}\n"}},
         R"json({
  "Enums": [
    {
      "Name": "enum:main.E",
      "Members": [
        "A",
        "B"
      ]
    }
  ],
  "Version": 2,
  "Functions": [
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": [
        {
          "Type": "string"
        },
        {
          "Type": "enum:main.E"
        },
        {
          "Type": "map"
        },
        {
          "Type": "map",
          "Name": "m"
        },
        {
          "Type": "string"
        },
        {
          "Type": "float"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "const",
              "Dest": 1,
              "Text": "\"a\"",
              "Line": 6
            },
            {
              "Op": "enum",
              "Dest": 2,
              "Text": "1",
              "Line": 6
            },
            {
              "Op": "map",
              "Dest": 3,
              "Args": [
                1,
                2
              ],
              "Line": 6
            },
            {
              "Op": "copy",
              "Dest": 4,
              "Args": [
                3
              ],
              "Line": 6
            },
            {
              "Op": "const",
              "Dest": 5,
              "Text": "\"k\"",
              "Line": 4
            },
            {
              "Op": "const",
              "Dest": 6,
              "Text": "2.5",
              "Line": 7
            },
            {
              "Op": "setindex",
              "Args": [
                4,
                5,
                6
              ],
              "Line": 7
            }
          ],
          "End": {
            "Op": "ret",
            "Line": 5
          }
        }
      ]
    }
  ]
})json"},
        {"a public function of another module, building a string by interpolation",
         {{"main.vel", "import app.util\nfn main() {\n  print(util.ola(\"ana\"))\n}\n"},
          {"src/util/u.vel", "module util\npub fn ola(nome: string) -> string {\n  return f\"Olá {nome}!\"\n}\n"}},
         R"json({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": [
        {
          "Type": "string"
        },
        {
          "Type": "string"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "const",
              "Dest": 1,
              "Text": "\"ana\"",
              "Line": 3
            },
            {
              "Op": "call",
              "Dest": 2,
              "Args": [
                1
              ],
              "Text": "util.ola",
              "Line": 3
            },
            {
              "Op": "print",
              "Args": [
                2
              ],
              "Line": 3
            }
          ],
          "End": {
            "Op": "ret",
            "Line": 2
          }
        }
      ]
    },
    {
      "Name": "util.ola",
      "Params": 1,
      "Return": "string",
      "Slots": [
        {
          "Type": "string",
          "Name": "nome"
        },
        {
          "Type": "string"
        },
        {
          "Type": "string"
        },
        {
          "Type": "string"
        },
        {
          "Type": "string"
        },
        {
          "Type": "string"
        },
        {
          "Type": "string"
        },
        {
          "Type": "string"
        }
      ],
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "const",
              "Dest": 2,
              "Text": "\"\"",
              "Line": 3
            },
            {
              "Op": "const",
              "Dest": 3,
              "Text": "\"Olá \"",
              "Line": 3
            },
            {
              "Op": "concat",
              "Dest": 4,
              "Args": [
                2,
                3
              ],
              "Line": 3
            },
            {
              "Op": "format",
              "Dest": 5,
              "Args": [
                1
              ],
              "Line": 3
            },
            {
              "Op": "concat",
              "Dest": 6,
              "Args": [
                4,
                5
              ],
              "Line": 3
            },
            {
              "Op": "const",
              "Dest": 7,
              "Text": "\"!\"",
              "Line": 3
            },
            {
              "Op": "concat",
              "Dest": 8,
              "Args": [
                6,
                7
              ],
              "Line": 3
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              8
            ],
            "Line": 3
          }
        }
      ]
    }
  ]
})json"},
    };
    // In the for/in over an array, block 0 copies a to 2, starts the index in slot 4 from constant
    // 0 and takes len into 5. Block 1 tests 4 < 5. Block 2 reads element 2[4] into 7, which the if
    // copies to 8 to branch on. Block 3 is the step that adds 1 to 4. The break is block 5,
    // jumping to the exit 4. A false x goes through block 6 to block 7, whose continue jumps to
    // the step 3.
    for (const Shape& shape : cases) {
        // When the loop body returns, nothing reaches the step block, so pruning drops it and the
        // exit becomes block 3. Its slots 9 and 10 are still listed, and return 0 still writes
        // slot 11, since slots are not renumbered. The JSON lists Records and Enums ahead of
        // Version, and only when the module has them.
        const Lowered lowered = lowerProject(shape.files);
        EXPECT_EQ(lowered.error, "") << shape.what;
        // A class gives a record named record:main.C and a method record:main.C.get whose first
        // parameter is self. C(1) is a record op over its field values, c.n = 2 is a setfield, and
        // c.get() is a call passing c's slot itself. An enum member is an enum op with the
        // member's index as text. A global const is loaded as a const with its declaration's line,
        // and map slots are typed just map. An interpolation concatenates onto an empty string
        // piece by piece, using format on the placeholder's slot.
        EXPECT_EQ(flow::WriteJSON(lowered.module, true), shape.json) << shape.what;
    }
}

// Failures that validation or the lexer stop before the lowering sees them in a
// project, met here on hand-made nodes: the lowering still reports them, and a node
// lacking a child it reads is an error, never a crash.
TEST(LowerCFG, StateReportsWhatNoCheckedSourceReaches) {
    using compiler::Node;
    using compiler::NodeKind;
    // A bare source, path m.vel in module main, with empty shared tables, used to build states
    // that lower single hand-made nodes.
    compiler::Source src;
    src.Path = "m.vel";
    src.Module = "main";
    const lower::sharedTables tables;
    // Runs one action on a fresh state whose current block is first made by newBlock. Returns the
    // text of the support::Error the action throws, or an empty string when it throws none.
    const auto failure = [&](const std::function<void(lower::cfgLower&)>& action) -> std::string {
        lower::cfgLower state(src, tables, {});
        state.current = state.newBlock();
        try {
            action(state);
        } catch (const support::Error& error) {
            return std::string(error.text());
        }
        return "";
    };
    const Node a(NodeKind::Let, "a", 3);
    EXPECT_EQ(failure([&](lower::cfgLower& state) {
                  state.declare(a, 1, "int", false);
                  state.declare(a, 2, "int", false);
              }),
              "m.vel:3: E003 IR2: nome duplicado: a");
    // The interpolation text holds the escape \q, which is not a valid escape, so it is refused.
    const Node badText(NodeKind::Interpolation, "\"a\\q\"", 4);
    EXPECT_EQ(failure([&](lower::cfgLower& state) { state.expr(badText); }), "m.vel:4: E003 IR2: interpolação inválida");
    // A Pair read as an expression on its own is not supported, and the message names the kind as
    // pair.
    const Node pair(NodeKind::Pair, "", 5);
    EXPECT_EQ(failure([&](lower::cfgLower& state) { state.expr(pair); }),
              "m.vel:5: E003 IR2: expressão ainda não suportada: pair");
    // These nodes are built from a kind, a text and a line only, so the operand, callee and loop
    // parts the lowering reads are absent. Each gives a malformed-node error naming the kind.
    const Node bareUnary(NodeKind::Unary, "-", 6);
    EXPECT_EQ(failure([&](lower::cfgLower& state) { state.expr(bareUnary); }), "m.vel:6: E003 IR2: nó malformado: unary");
    const Node bareCall(NodeKind::Call, "", 7);
    EXPECT_EQ(failure([&](lower::cfgLower& state) { state.call(bareCall, true); }), "m.vel:7: E003 IR2: nó malformado: call");
    const Node bareWhile(NodeKind::While, "", 8);
    EXPECT_EQ(failure([&](lower::cfgLower& state) { state.stmt(bareWhile); }), "m.vel:8: E003 IR2: nó malformado: while");
}

// Unreached blocks go, the others keep their order under new numbers, and targets
// follow them.
TEST(LowerCFG, PruneDropsUnreachedBlocksAndRenumbersTargets) {
    // Makes a block with the given ID whose terminator has no args, the given targets and a line
    // equal to the ID. After renumbering, the line still tells which block it was.
    const auto block = [](std::int64_t id, const char* op, std::vector<std::int64_t> targets) {
        flow::Block made;
        made.ID = id;
        made.End = lower::termOf(op, {}, std::move(targets), static_cast<int>(id));
        return made;
    };
    flow::Function function;
    // Block 0 reaches 3, and 3 and 4 loop into each other. Block 1 is reached from nowhere and 2
    // only from 1, so both go, even though 2 has a predecessor.
    function.Blocks.push_back(block(0, "jump", {3}));
    function.Blocks.push_back(block(1, "jump", {2}));  // reached by no path
    function.Blocks.push_back(block(2, "ret", {}));
    function.Blocks.push_back(block(3, "jump", {4}));
    function.Blocks.push_back(block(4, "jump", {3}));
    // Prunes in place: survivors 0, 3, 4 become 0, 1, 2, and the targets 3, 4, 3 become 1, 2, 1.
    lower::pruneCFG(function);
    ASSERT_EQ(function.Blocks.size(), 3u);
    const std::int64_t ids[] = {0, 1, 2};
    const std::int64_t lines[] = {0, 3, 4};  // the old numbers, kept in the lines
    const std::int64_t targets[] = {1, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(function.Blocks[i].ID, ids[i]);
        EXPECT_EQ(function.Blocks[i].End.Line, lines[i]);
        ASSERT_EQ(function.Blocks[i].End.Targets.size(), 1u);
        EXPECT_EQ(function.Blocks[i].End.Targets[0], targets[i]);
    }
}

// One rejected project: a description, its files and the exact error, with the folder path shown
// as P.
struct Rejection {
    const char* what;
    Files files;
    std::string error;
};

TEST(LowerCFG, EveryRejectionNamesItsFileAndLine) {
    // Every message is the path, a colon and the line, then E003 and the IR2 reason. Two
    // exceptions: the standard-library rejection has no line, and the validation error for the
    // undeclared y comes out first without IR2. Line numbers follow mainWith's layout, and files
    // in other modules, such as src/shop/b.vel, are named by their own path.
    const Rejection cases[] = {
        // Declarations.
        {"a top-level name twice in one module, across its files",
         {{"main.vel", "import app.shop\nfn main() {\n  print(shop.total())\n}\n"},
          {"src/shop/a.vel", "module shop\nfn total() -> int {\n  return 1\n}\n"},
          {"src/shop/b.vel", "module shop\n\nfn total() -> int {\n  return 2\n}\n"}},
         "P/src/shop/b.vel:3: E003 IR2: símbolo duplicado"},
        {"a struct and a function of one name", mainWith("struct main {\n  x: int\n}\n", ""),
         "P/main.vel:4: E003 IR2: símbolo duplicado"},
        {"a member twice", mainWith("struct P {\n  x: int\n  x: float\n}\n", ""),
         "P/main.vel:3: E003 IR2: membro duplicado"},
        {"a list field", mainWith("struct P {\n  xs: []int\n}\n", ""),
         "P/main.vel:2: E003 IR2: campo requer tipo escalar nesta IR"},
        {"a record field", mainWith(kPoint + "struct Q {\n  p: P\n}\n", ""),
         "P/main.vel:5: E003 IR2: campo requer tipo escalar nesta IR"},
        {"an annotated global const", mainWith("\nconst L: int = 10\n", ""),
         "P/main.vel:2: E003 IR2: const global requer literal sem anotação"},
        {"a computed global const", mainWith("const L = 2 + 3\n", ""),
         "P/main.vel:1: E003 IR2: const global requer literal sem anotação"},
        {"a top-level let", mainWith("let x = 1\n", ""), "P/main.vel:1: E003 IR2: declaração de topo não suportada"},
        {"a map parameter of int values", mainWith("fn f(m: map[string]int) {\n}\n", ""),
         "P/main.vel:1: E003 IR2: tipo ainda não suportado"},
        {"an array of lists as result", mainWith("\nfn f() -> [3][]int {\n}\n", ""),
         "P/main.vel:2: E003 IR2: tipo ainda não suportado"},
        {"a standard library", mainWith("import json\n", ""), "P/main.vel: E003 IR2: biblioteca ainda não suportada: json"},
        {"a validation failure comes first",
         {{"main.vel", "fn main() {\n  print(y)\n}\n"}}, "P/main.vel:2: E003 identificador não declarado: y"},
        {"a function that can end without return", mainWith("fn f() -> int {\n  while true {\n  }\n}\n", ""),
         "P/main.vel:1: E003 IR2: nem todos os caminhos retornam valor"},
        // Statements.
        {"a statement after return", mainWith("", "  return\n  print(1)\n"),
         "P/main.vel:3: E003 IR2: instrução inalcançável não suportada na IR2"},
        {"a statement after an if whose branches both return",
         mainWith("", "  if true {\n    return\n  } else {\n    return\n  }\n  print(1)\n"),
         "P/main.vel:7: E003 IR2: instrução inalcançável não suportada na IR2"},
        {"an expression statement", mainWith("", "  let x = 1\n  x + 1\n"), "P/main.vel:3: E003 IR2: instrução requer chamada"},
        {"a local const of a variable", mainWith("", "  let y = 2\n  const k = y\n"),
         "P/main.vel:3: E003 IR2: const na IR2 aceita somente literal"},
        {"an array literal too short", mainWith("", "  let a: [3]int = [1, 2]\n"),
         "P/main.vel:2: E003 IR2: quantidade de elementos do array incompatível ou const"},
        {"an array literal holding a variable", mainWith("", "  let y = 2\n  let a: [2]int = [1, y]\n"),
         "P/main.vel:3: E003 IR2: array requer literais"},
        {"an array literal of mixed types", mainWith("", "  let a: [2]int = [1, \"b\"]\n"),
         "P/main.vel:2: E003 IR2: tipo de elemento incompatível"},
        {"an int declared float", mainWith("", "  let x: float = 1\n"), "P/main.vel:2: E003 IR2: tipo declarado incompatível"},
        {"a declared type without notation", mainWith("", "  let x: map[string]int = {\"a\": 1}\n"),
         "P/main.vel:2: E003 IR2: tipo declarado incompatível"},
        {"assigning self", mainWith("class B {\n  n: int\n  fn f(o: B) {\n    self = o\n  }\n}\n", ""),
         "P/main.vel:4: E003 IR2: variável inexistente ou constante"},
        {"a string into an int", mainWith("", "  let x = 1\n  x = \"a\"\n"),
         "P/main.vel:3: E003 IR2: atribuição de tipo incompatível"},
        {"a compound string subtraction", mainWith("", "  let s = \"a\"\n  s -= \"b\"\n"),
         "P/main.vel:3: E003 IR2: operador não suportado para o tipo: -"},
        {"a field of self", mainWith("class B {\n  n: int\n  fn f() {\n    self.n = 1\n  }\n}\n", ""),
         "P/main.vel:4: E003 IR2: destino inexistente ou constante"},
        {"a map element under an int key", mainWith("", "  let m = {\"a\": 1}\n  m[1] = 2\n"),
         "P/main.vel:3: E003 IR2: chave requer string"},
        {"a list element under a string index", mainWith("", "  let xs = [1]\n  xs[\"a\"] = 2\n"),
         "P/main.vel:3: E003 IR2: indexação ou valor incompatível"},
        {"a string into an int list", mainWith("", "  let xs = [1]\n  xs[0] = \"a\"\n"),
         "P/main.vel:3: E003 IR2: indexação ou valor incompatível"},
        {"a field of an int", mainWith("", "  let x = 1\n  x.f = 2\n"), "P/main.vel:3: E003 IR2: destino requer registro"},
        {"a missing field", mainWith(kPoint, "  let p = P(1)\n  p.y = 2\n"),
         "P/main.vel:6: E003 IR2: campo inexistente ou tipo incompatível"},
        {"a field of another type", mainWith(kPoint, "  let p = P(1)\n  p.x = 1.5\n"),
         "P/main.vel:6: E003 IR2: campo inexistente ou tipo incompatível"},
        {"a call as target", mainWith("fn f() -> int {\n  return 1\n}\n", "  let y = 1\n  f(y) = 2\n"),
         "P/main.vel:6: E003 IR2: destino inexistente ou constante"},
        {"a call of a variable as target", mainWith("", "  let y = 1\n  y(1) = 2\n"),
         "P/main.vel:3: E003 IR2: destino não suportado"},
        {"a compound element assignment", mainWith("", "  let xs = [1]\n  xs[0] += 1\n"),
         "P/main.vel:3: E003 IR2: atribuição composta ou destino aninhado não suportado"},
        {"a nested field target", mainWith(kPoint, "  let xs = [1]\n  xs[0][0] = 1\n"),
         "P/main.vel:6: E003 IR2: atribuição composta ou destino aninhado não suportado"},
        {"a value from a void function", mainWith("fn f() {\n  return 1\n}\n", ""),
         "P/main.vel:2: E003 IR2: tipo de retorno incompatível"},
        {"a bare return from an int function", mainWith("fn f() -> int {\n  return\n}\n", ""),
         "P/main.vel:2: E003 IR2: retorno obrigatório"},
        {"an int if condition", mainWith("", "  if 1 {\n  }\n"), "P/main.vel:2: E003 IR2: condição requer bool"},
        {"a string while condition", mainWith("", "  while \"a\" {\n  }\n"), "P/main.vel:2: E003 IR2: condição requer bool"},
        {"a for/in over a map", mainWith("", "  let m = {\"a\": 1}\n  for x in m {\n  }\n"),
         "P/main.vel:3: E003 IR2: for/in requer lista"},
        {"a for/in over a string", mainWith("", "  for c in \"ab\" {\n  }\n"), "P/main.vel:2: E003 IR2: for/in requer lista"},
        {"a nested function", mainWith("", "  fn g() {\n  }\n"), "P/main.vel:2: E003 IR2: instrução ainda não suportada: fn"},
        // Expressions.
        {"a number with a leading zero", mainWith("", "  let x = 042\n"), "P/main.vel:2: E003 IR2: literal numérico não suportado"},
        {"an int beyond 64 bits", mainWith("", "  let x = 9223372036854775808\n"),
         "P/main.vel:2: E003 IR2: literal numérico não suportado"},
        {"a function read as a value", mainWith("fn f() {\n}\n", "  let x = f\n"),
         "P/main.vel:4: E003 IR2: nome não declarado: f"},
        {"a placeholder naming no variable", mainWith("", "  let s = f\"a {zz}\"\n"), "P/main.vel:2: E003 IR2: nome não declarado"},
        {"a placeholder naming a global const", mainWith("const L = 1\n", "  print(f\"{L}\")\n"),
         "P/main.vel:3: E003 IR2: nome não declarado"},
        {"minus a string", mainWith("", "  let x = -\"a\"\n"), "P/main.vel:2: E003 IR2: operador unário incompatível"},
        {"not an int", mainWith("", "  let x = !1\n"), "P/main.vel:2: E003 IR2: operador unário incompatível"},
        {"an int left of &&", mainWith("", "  let x = 1 && true\n"), "P/main.vel:2: E003 IR2: operador lógico requer bool"},
        {"an int right of ||", mainWith("", "  let x = true || 1\n"), "P/main.vel:2: E003 IR2: operador lógico requer bool"},
        {"int plus float", mainWith("", "  let a = 1\n  let x = a + 1.5\n"), "P/main.vel:3: E003 IR2: tipos incompatíveis"},
        {"float remainder", mainWith("", "  let x = 7.0 % 2.0\n"),
         "P/main.vel:2: E003 IR2: operador não suportado para o tipo: %"},
        {"ordering bools", mainWith("", "  let x = true < false\n"),
         "P/main.vel:2: E003 IR2: operador não suportado para o tipo: <"},
        {"ordering enum values", mainWith("enum Cor {\n  A, B\n}\n", "  let x = Cor.A < Cor.B\n"),
         "P/main.vel:5: E003 IR2: operador não suportado para o tipo: <"},
        {"comparing lists", mainWith("", "  let x = [1] == [1]\n"),
         "P/main.vel:2: E003 IR2: operador não suportado para o tipo: =="},
        {"a map indexed by an int", mainWith("", "  let m = {\"a\": 1}\n  let v = m[1]\n"),
         "P/main.vel:3: E003 IR2: indexação requer lista e int"},
        {"a string indexed", mainWith("", "  let s = \"ab\"\n  let v = s[0]\n"),
         "P/main.vel:3: E003 IR2: indexação requer lista e int"},
        {"a field of an int", mainWith("", "  let x = 1\n  let v = x.f\n"), "P/main.vel:3: E003 IR2: campo requer registro"},
        {"a missing field read", mainWith(kPoint, "  let p = P(1)\n  let v = p.y\n"),
         "P/main.vel:6: E003 IR2: campo inexistente"},
        {"an empty list", mainWith("", "  let v = []\n"), "P/main.vel:2: E003 IR2: lista vazia"},
        {"a list holding a variable", mainWith("", "  let y = 1\n  let v = [1, y]\n"), "P/main.vel:3: E003 IR2: lista requer literais"},
        {"a list of mixed types", mainWith("", "  let v = [1,\n    \"a\"]\n"), "P/main.vel:3: E003 IR2: lista heterogênea"},
        {"a map with an int key", mainWith("", "  let v = {1: 2}\n"), "P/main.vel:2: E003 IR2: mapa requer chave string literal"},
        {"a map repeating a key", mainWith("", "  let v = {\"a\": 1, \"\\x61\": 2}\n"),
         "P/main.vel:2: E003 IR2: chave inválida ou duplicada"},
        // Calls.
        {"calling a variable named like a function", mainWith("fn f() {\n}\n", "  let f = 1\n  f()\n"),
         "P/main.vel:5: E003 IR2: valor não chamável"},
        {"len without argument", mainWith("", "  let n = len()\n"), "P/main.vel:2: E003 IR2: len requer um argumento"},
        {"len of two", mainWith("", "  let n = len(\"a\", \"b\")\n"), "P/main.vel:2: E003 IR2: len requer um argumento"},
        {"len of an int", mainWith("", "  let n = len(1)\n"), "P/main.vel:2: E003 IR2: len requer lista ou string"},
        {"print as a value", mainWith("", "  let n = print(1)\n"), "P/main.vel:2: E003 IR2: print não retorna valor"},
        {"a constructor with too many values", mainWith(kPoint, "  let p = P(1, 2)\n"),
         "P/main.vel:5: E003 IR2: quantidade de campos inválida"},
        {"a constructor value of another type", mainWith(kPoint, "  let p = P(\n    1.5)\n"),
         "P/main.vel:6: E003 IR2: tipo de campo incompatível"},
        {"a method of an int", mainWith("", "  let x = 1\n  x.m()\n"), "P/main.vel:3: E003 IR2: receptor inválido"},
        {"a method of a struct name", mainWith(kPoint, "  P.m()\n"), "P/main.vel:5: E003 IR2: módulo não suportado"},
        {"calling a call result", mainWith("fn f() -> int {\n  return 1\n}\n", "  f()()\n"),
         "P/main.vel:5: E003 IR2: chamada não suportada"},
        {"a private function of another module",
         {{"main.vel", "import app.shop.cart\nfn main() {\n  print(cart.total())\n}\n"},
          {"src/shop/cart/a.vel", "module cart\nfn total() -> int {\n  return 1\n}\n"}},
         "P/main.vel:3: E003 IR2: função inexistente ou privada: shop/cart.total"},
        {"a missing method", mainWith("class B {\n  n: int\n}\n", "  let b = B(1)\n  b.area()\n"),
         "P/main.vel:6: E003 IR2: função inexistente ou privada: record:main.B.area"},
        {"too few arguments", mainWith("fn f(a: int) {\n}\n", "  f()\n"), "P/main.vel:4: E003 IR2: quantidade de argumentos inválida"},
        {"an argument of another type", mainWith("fn f(a: int, b: int) {\n}\n", "  f(1,\n    \"a\")\n"),
         "P/main.vel:5: E003 IR2: tipo de argumento incompatível"},
        {"a void function as a value", mainWith("fn f() {\n}\n", "  let x = f()\n"),
         "P/main.vel:4: E003 IR2: função sem retorno"},
    };
    for (const Rejection& rejection : cases) {
        EXPECT_EQ(lowerProject(rejection.files).error, rejection.error) << rejection.what;
    }
}

// Recursion, nested loops with break and continue, string building, maps, arrays,
// records with methods, enums, global consts and a second module, in one project.
const Files kProgram = {
    {"main.vel", R"vel(import app.geo

enum Cor {
  Vermelho, Verde, Azul
}

const LIMITE = 5

class Conta {
  saldo: int
  dono: string
  fn total(extra: int) -> int {
    return self.saldo + extra
  }
}

fn fat(n: int) -> int {
  if n <= 1 {
    return 1
  }
  return n * fat(n - 1)
}

fn fib(n: int) -> int {
  if n < 2 {
    return n
  } else if n < 3 {
    return 1
  }
  return fib(n - 1) + fib(n - 2)
}

fn tabuada() {
  let i = 1
  while i <= 3 {
    let j = 0
    let linha = ""
    while true {
      j += 1
      if j == 2 {
        continue
      }
      if j > 3 {
        break
      }
      let p = i * j
      linha = linha + f"{i}x{j}={p} "
    }
    print(linha)
    i += 1
  }
}

fn primeiro_par(xs: []int) -> int {
  for x in xs {
    if x % 2 == 0 {
      return x
    }
  }
  return -1
}

fn somar(xs: [4]int) -> int {
  let total = 0
  for x in xs {
    if x > 100 {
      continue
    }
    total += x
  }
  return total
}

fn nome(c: Cor) -> string {
  if c == Cor.Vermelho {
    return "vermelho"
  } else if c == Cor.Verde {
    return "verde"
  }
  return "azul"
}

fn main() {
  print(fat(10), fib(15))
  tabuada()
  print(primeiro_par([3, 5, 8, 9]), primeiro_par([1]))
  let a: [4]int = [1, 2, 300, 4]
  a[1] = 20
  print(somar(a), len(a), a[1])
  let m = {"um": 1, "dois": "2"}
  m["tres"] = 3.5
  print(len(m), m["um"], m["dois"], m["tres"])
  let c = Conta(10, "ana")
  c.saldo = c.saldo * 2
  print(c.total(5), c.dono)
  print(nome(Cor.Verde), nome(Cor.Azul), Cor.Vermelho != Cor.Azul)
  print(geo.area(3, 4), geo.dobro(LIMITE), -2.5 * 2.0, 7 / 2, -7 % 3)
  let s = "x"
  let ok = len(s) == 1 && s < "y" || false
  print(ok, !ok, f"{s}-{ok}!", "a" + "b")
}
)vel"},
    {"src/geo/geo.vel", R"vel(module geo

pub fn area(w: int, h: int) -> int {
  return w * h
}

pub fn dobro(n: int) -> int {
  let r = Ponto(n, n)
  return soma(r)
}

struct Ponto {
  x: int
  y: int
}

fn soma(p: Ponto) -> int {
  return p.x + p.y
}
)vel"},
};

// The expected output, traced: fat(10) = 3628800 and fib(15) = 610. tabuada skips j = 2 with
// continue and stops once j > 3, so each row holds j = 1 and 3. primeiro_par gives 8 and -1, and
// somar skips 300 for 1 + 20 + 4 = 25. The map holds 3 entries, and saldo 10 doubled plus 5 gives
// 25. Then area 3 × 4 = 12, dobro(5) = 5 + 5 = 10, -2.5 * 2.0 = -5, 7 / 2 = 3 and -7 % 3 = -1. ok
// is true, so the interpolation gives x-true!.
constexpr const char* kProgramOutput =
    "3628800 610\n"
    "1x1=1 1x3=3 \n"
    "2x1=2 2x3=6 \n"
    "3x1=3 3x3=9 \n"
    "8 -1\n"
    "25 4 20\n"
    "3 1 2 3.5\n"
    "25 ana\n"
    "verde azul true\n"
    "12 10 -5 3 -1\n"
    "true false x-true! ab\n";

// Counts only the instructions in block Code, not the terminators, so it measures what Optimize
// removed from the bodies.
std::size_t instructionCount(const flow::Module& module) {
    std::size_t count = 0;
    for (const flow::Function& function : module.Functions) {
        for (const flow::Block& block : function.Blocks) count += block.Code.size();
    }
    return count;
}

// Runs a program in dir with the Go test environment, capturing its output and exit status.
platform::ProcessResult runIn(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    return testing_support::runCaptured(program, args, dir, testing_support::kGoTestEnv);
}

// The Go text of the lowered module, as built and after Optimize, is built in one go
// invocation (two main packages of one Go module) and both programs print what the
// source means.
TEST(LowerCFG, LoweredProgramsRunAsTheirSourceSaysBeforeAndAfterOptimizing) {
    if (!platform::lookPath("go").has_value()) GTEST_SKIP() << "go is not on PATH";
    const Lowered lowered = lowerProject(kProgram);
    ASSERT_EQ(lowered.error, "");
    // lowered is const, so the built variant below still uses the module as lowered, while
    // Optimize returns a separate module and its error text.
    const auto [optimized, optimizeError] = flow::Optimize(lowered.module);
    ASSERT_EQ(optimizeError, "");
    // LE, then LT: the first shows Optimize never grows the count, the second that it removes
    // something from this program.
    EXPECT_LE(instructionCount(optimized), instructionCount(lowered.module));
    EXPECT_LT(instructionCount(optimized), instructionCount(lowered.module)) << "copies of constants should fold";

    support::TempDir dir("velora-lower-go-");
    // Both main packages live in this one Go module, so a single go build covers both folders.
    support::writeFile(dir.path() + "/go.mod", "module velapp\n\ngo 1.23\n");
    // The folder names double as binary names, so one loop can emit, build and run both modules.
    const std::pair<const char*, const flow::Module*> variants[] = {{"built", &lowered.module},
                                                                    {"optimized", &optimized}};
    for (const auto& [name, module] : variants) {
        // EmitGo turns each module into one main.go text. Its second element is an error text,
        // empty on success.
        const auto [text, error] = flow::EmitGo(*module);
        ASSERT_EQ(error, "") << name;
        support::makeDirs(dir.path() + "/" + name);
        support::writeFile(dir.path() + "/" + name + "/main.go", text);
    }
    support::makeDirs(dir.path() + "/bin");
    // With -o naming a folder and two packages given, go build writes one binary per package into
    // bin, each named after its folder.
    const platform::ProcessResult built = runIn("go", {"build", "-o", "bin/", "./built", "./optimized"}, dir.path());
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    for (const auto& [name, module] : variants) {
        // Each binary runs from the project folder. It must exit with 0 and print kProgramOutput
        // exactly.
        const platform::ProcessResult ran = runIn(dir.path() + "/bin/" + name, {}, dir.path());
        EXPECT_EQ(ran.exitStatus, 0) << name << ": " << ran.err;
        EXPECT_EQ(ran.out, kProgramOutput) << name;
    }
}

}  // namespace
