// effect: outline
// A coloured outline around the sprite's opaque pixels. The renderer draws
// this effect from a CPU-made dilated copy of the texture, using the same
// uniforms: u_outlineColor, u_radius (in texture units) and u_threshold.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec3 u_outlineColor;
uniform float u_radius;
uniform float u_threshold;

void main()
{
    float around = 0.0;
    around += texture2D(CC_Texture0, v_texCoord + vec2(-u_radius, -u_radius)).a;
    around += texture2D(CC_Texture0, v_texCoord + vec2(u_radius, -u_radius)).a;
    around += texture2D(CC_Texture0, v_texCoord + vec2(-u_radius, u_radius)).a;
    around += texture2D(CC_Texture0, v_texCoord + vec2(u_radius, u_radius)).a;
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    if (c.a < 0.5 && around > u_threshold) {
        gl_FragColor = vec4(u_outlineColor, 1.0) * v_fragmentColor;
    } else {
        gl_FragColor = c * v_fragmentColor;
    }
}
