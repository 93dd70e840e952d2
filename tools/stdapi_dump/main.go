// Command stdapi_dump prints the exported API of Go source files with go/parser, in
// the notation of the type pass's own reader (src/types/std_api.cpp), so a test can
// compare the two readings of the library packages of stdlib/.
//
//	go run tools/stdapi_dump/main.go stdlib/fs stdlib/http ...
//
// Each argument is a package folder, of which lib.go is read (folders rather than
// file names, since go run would take arguments ending in .go as its own sources).
// For each it writes "package\t<folder name>", then one line per exported
// function or method, in source order,
//
//	func\t<receiver>\t<name>\t<parameter count>\t<parameter types...>\t<result count>\t<result types...>
//
// (the receiver empty for a package function), then per exported struct type, in
// source order, "type\t<name>" followed by "field\t<struct>\t<name>\t<type>" for each
// exported field. Fields are tab-separated; type texts never hold a tab.
//
// Type texts drop parameter names and expand grouped names ("a, b int" gives int,
// int); a function type reads "func(int, string) bool", with its results in
// parentheses when there are several; struct and interface literals list their
// members separated by "; " and leave out field tags; an array length is written
// without spaces.
package main

import (
	"bufio"
	"fmt"
	"go/ast"
	"go/parser"
	"go/printer"
	"go/token"
	"os"
	"path/filepath"
	"strconv"
	"strings"
)

func main() {
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for _, dir := range os.Args[1:] {
		fset := token.NewFileSet()
		file, err := parser.ParseFile(fset, filepath.Join(dir, "lib.go"), nil, parser.SkipObjectResolution)
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		fmt.Fprintf(out, "package\t%s\n", filepath.Base(dir))
		dumpFuncs(out, file)
		dumpStructs(out, file)
	}
}

func dumpFuncs(out *bufio.Writer, file *ast.File) {
	for _, decl := range file.Decls {
		fn, ok := decl.(*ast.FuncDecl)
		if !ok || !fn.Name.IsExported() {
			continue
		}
		receiver := ""
		if fn.Recv != nil && len(fn.Recv.List) == 1 {
			receiver = typeText(fn.Recv.List[0].Type)
		}
		params, results := fieldTypes(fn.Type.Params), fieldTypes(fn.Type.Results)
		fields := []string{"func", receiver, fn.Name.Name, strconv.Itoa(len(params))}
		fields = append(fields, params...)
		fields = append(fields, strconv.Itoa(len(results)))
		fields = append(fields, results...)
		fmt.Fprintln(out, strings.Join(fields, "\t"))
	}
}

func dumpStructs(out *bufio.Writer, file *ast.File) {
	for _, decl := range file.Decls {
		gen, ok := decl.(*ast.GenDecl)
		if !ok || gen.Tok != token.TYPE {
			continue
		}
		for _, spec := range gen.Specs {
			ts := spec.(*ast.TypeSpec)
			st, isStruct := ts.Type.(*ast.StructType)
			if !isStruct || ts.Assign.IsValid() || !ts.Name.IsExported() {
				continue
			}
			fmt.Fprintf(out, "type\t%s\n", ts.Name.Name)
			for _, field := range st.Fields.List {
				kind := typeText(field.Type)
				for _, name := range fieldNames(field) {
					if ast.IsExported(name) {
						fmt.Fprintf(out, "field\t%s\t%s\t%s\n", ts.Name.Name, name, kind)
					}
				}
			}
		}
	}
}

// fieldNames are the declared names of a field, or for an embedded field the name
// of its type.
func fieldNames(field *ast.Field) []string {
	if len(field.Names) == 0 {
		text := strings.TrimPrefix(typeText(field.Type), "*")
		if at := strings.Index(text, "["); at >= 0 {
			text = text[:at]
		}
		return []string{text[strings.LastIndex(text, ".")+1:]}
	}
	names := make([]string, len(field.Names))
	for i, name := range field.Names {
		names[i] = name.Name
	}
	return names
}

// fieldTypes is one type text per declared name (at least one per field).
func fieldTypes(list *ast.FieldList) []string {
	var types []string
	if list == nil {
		return types
	}
	for _, field := range list.List {
		count := max(len(field.Names), 1)
		for range count {
			types = append(types, typeText(field.Type))
		}
	}
	return types
}

func signature(fn *ast.FuncType) string {
	text := "(" + strings.Join(fieldTypes(fn.Params), ", ") + ")"
	switch results := fieldTypes(fn.Results); len(results) {
	case 0:
		return text
	case 1:
		return text + " " + results[0]
	default:
		return text + " (" + strings.Join(results, ", ") + ")"
	}
}

func typeText(expr ast.Expr) string {
	switch t := expr.(type) {
	case *ast.Ident:
		return t.Name
	case *ast.SelectorExpr:
		return typeText(t.X) + "." + t.Sel.Name
	case *ast.StarExpr:
		return "*" + typeText(t.X)
	case *ast.ParenExpr:
		return typeText(t.X)
	case *ast.Ellipsis:
		return "..." + typeText(t.Elt)
	case *ast.ArrayType:
		if t.Len == nil {
			return "[]" + typeText(t.Elt)
		}
		return "[" + strings.ReplaceAll(nodeText(t.Len), " ", "") + "]" + typeText(t.Elt)
	case *ast.MapType:
		return "map[" + typeText(t.Key) + "]" + typeText(t.Value)
	case *ast.ChanType:
		switch t.Dir {
		case ast.SEND:
			return "chan<- " + typeText(t.Value)
		case ast.RECV:
			return "<-chan " + typeText(t.Value)
		}
		return "chan " + typeText(t.Value)
	case *ast.FuncType:
		return "func" + signature(t)
	case *ast.IndexExpr:
		return typeText(t.X) + "[" + typeText(t.Index) + "]"
	case *ast.IndexListExpr:
		args := make([]string, len(t.Indices))
		for i, index := range t.Indices {
			args[i] = typeText(index)
		}
		return typeText(t.X) + "[" + strings.Join(args, ", ") + "]"
	case *ast.StructType:
		var members []string
		for _, field := range t.Fields.List {
			if len(field.Names) == 0 {
				members = append(members, typeText(field.Type))
			}
			for _, name := range field.Names {
				members = append(members, name.Name+" "+typeText(field.Type))
			}
		}
		return "struct{" + strings.Join(members, "; ") + "}"
	case *ast.InterfaceType:
		var members []string
		for _, field := range t.Methods.List {
			if fn, ok := field.Type.(*ast.FuncType); ok && len(field.Names) == 1 {
				members = append(members, field.Names[0].Name+signature(fn))
			} else {
				members = append(members, typeText(field.Type))
			}
		}
		return "interface{" + strings.Join(members, "; ") + "}"
	case *ast.BinaryExpr: // a union of an interface element
		return typeText(t.X) + " " + t.Op.String() + " " + typeText(t.Y)
	case *ast.UnaryExpr: // ~T
		return t.Op.String() + typeText(t.X)
	}
	return strings.ReplaceAll(nodeText(expr), " ", "")
}

func nodeText(node ast.Node) string {
	var b strings.Builder
	printer.Fprint(&b, token.NewFileSet(), node)
	return b.String()
}
