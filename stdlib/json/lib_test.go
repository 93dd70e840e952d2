package json

import (
	"math"
	"reflect"
	"testing"
)

func TestDecode(t *testing.T) {
	cases := []struct {
		name, input string
		want        Result
	}{
		{"object", `{"name":"Ana","age":31,"tags":["a"],"nested":{"ok":true}}`, Result{Ok: true, Value: map[string]any{
			"name": "Ana", "age": 31.0, "tags": []any{"a"}, "nested": map[string]any{"ok": true}}}},
		{"empty object", ` {} `, Result{Ok: true, Value: map[string]any{}}},
		{"array", `[1,2]`, Result{Error: "json: cannot unmarshal array into Go value of type map[string]interface {}"}},
		{"string", `"x"`, Result{Error: "json: cannot unmarshal string into Go value of type map[string]interface {}"}},
		{"null", `null`, Result{Error: "Objeto JSON esperado"}},
		{"invalid", `invalid`, Result{Error: "invalid character 'i' looking for beginning of value"}},
		{"empty text", ``, Result{Error: "unexpected end of JSON input"}},
		{"trailing data", `{} {}`, Result{Error: "invalid character '{' after top-level value"}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			if got := Decode(c.input); !reflect.DeepEqual(got, c.want) {
				t.Fatalf("Decode(%q) = %#v, want %#v", c.input, got, c.want)
			}
		})
	}
}

func TestEncode(t *testing.T) {
	cases := []struct {
		name  string
		value any
		want  string
	}{
		{"map with sorted keys", map[string]any{"b": 1, "a": []int{1, 2}}, `{"a":[1,2],"b":1}`},
		{"markup characters escaped", "<a&b>", `"\u003ca\u0026b\u003e"`},
		{"nil", nil, `null`},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			if got := Encode(c.value); got != c.want {
				t.Fatalf("Encode = %s, want %s", got, c.want)
			}
		})
	}
}

func TestEncodeOfUnencodableValueStopsTheProgram(t *testing.T) {
	defer func() {
		err, isError := recover().(error)
		if !isError || err.Error() != "json: unsupported value: NaN" {
			t.Fatalf("panic value %v", err)
		}
	}()
	Encode(math.NaN())
}
