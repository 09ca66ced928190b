// What every `Frame` is given apart from its screens' values: nobody signed
// in, every permission, no toast.
export const frameBasics = {
  can: () => true,
  notify: () => undefined,
  toast: null,
  operators: [],
  activeOperator: null,
  activeOperatorId: "",
} as const;
