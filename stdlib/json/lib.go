// Package json reads and writes JSON for Velora programs. Decode reports
// failures in its result instead of stopping the program.
package json

import (
	stdjson "encoding/json"
)

// Result is the outcome of Decode: on success Ok is true and Value holds the
// object; on failure Value is nil and Error holds the message.
type Result struct {
	Ok    bool
	Value map[string]any
	Error string
}

// Decode parses s, which must hold a single JSON object.
func Decode(s string) Result {
	var object map[string]any
	if err := stdjson.Unmarshal([]byte(s), &object); err != nil {
		return Result{Error: err.Error()}
	}
	// null decodes without error into a nil map.
	if object == nil {
		return Result{Error: "Objeto JSON esperado"}
	}
	return Result{Ok: true, Value: object}
}

// Encode returns the compact JSON text of v. A value without a JSON form is a
// programming error and stops the program.
func Encode(v any) string {
	data, err := stdjson.Marshal(v)
	if err != nil {
		panic(err)
	}
	return string(data)
}
